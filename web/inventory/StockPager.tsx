import { Button } from "../shell/ui/Button";
import { pageCount, pagerText } from "./stock-list-query";

export function StockPager({
  page,
  total,
  onPageChange,
}: {
  page: number;
  total: number;
  onPageChange: (page: number) => void;
}) {
  const pages = pageCount(total);
  return (
    <nav
      aria-label="Stock pages"
      className="no-print flex items-center justify-between text-[12px] text-muted"
    >
      <span>{pagerText(page, total)}</span>
      <div className="flex items-center gap-2">
        <Button size="sm" variant="secondary" disabled={page <= 1} onClick={() => onPageChange(page - 1)}>
          Previous
        </Button>
        <span>
          {page} / {pages}
        </span>
        <Button size="sm" variant="secondary" disabled={page >= pages} onClick={() => onPageChange(page + 1)}>
          Next
        </Button>
      </div>
    </nav>
  );
}
