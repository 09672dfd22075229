import type { ListWindow } from "../../data/paging";
import { Button } from "../../shell/ui/Button";
import { needsPager, neighbourPages, pageSpanText } from "../list-pages";

/** The page of a long list on screen and the way to another one. */
export interface ListPaging {
  window: ListWindow;
  onPage: (offset: number) => void;
}

/**
 * "Showing 1–200 of 100,000" under a long report table, with "Previous" and "Next"; nothing
 * when the whole list fits on one page.
 */
export function ReportListPager({
  label,
  listedCount,
  paging,
}: {
  label: string;
  listedCount: number;
  paging: ListPaging | undefined;
}) {
  if (!paging || !needsPager(paging.window, listedCount)) return null;
  const { previous, next } = neighbourPages(paging.window, listedCount);
  return (
    <nav aria-label={`${label} pages`} className="flex items-center justify-end gap-2 text-[12px] text-muted">
      <span role="status">{pageSpanText(paging.window, listedCount)}</span>
      {(
        [
          ["Previous", previous],
          ["Next", next],
        ] as const
      ).map(([name, offset]) => (
        <Button
          key={name}
          variant="outline"
          size="sm"
          disabled={offset === null}
          onClick={() => offset !== null && paging.onPage(offset)}
        >
          {name}
        </Button>
      ))}
    </nav>
  );
}
