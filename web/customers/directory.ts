// The client directory's paging, apart from its screen.

export const DIRECTORY_PAGE_SIZE = 25;

export function pageCount(total: number, pageSize: number = DIRECTORY_PAGE_SIZE): number {
  return Math.max(1, Math.ceil(total / pageSize));
}

/** "Showing {first} to {last} of {total} clients", or null when everything fits one page. */
export function directoryPagingText(page: number, total: number): string | null {
  if (total <= DIRECTORY_PAGE_SIZE) return null;
  const first = (page - 1) * DIRECTORY_PAGE_SIZE + 1;
  const last = Math.min(page * DIRECTORY_PAGE_SIZE, total);
  return `Showing ${first} to ${last} of ${total} clients`;
}
