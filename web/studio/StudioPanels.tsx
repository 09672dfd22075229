import { ChevronDown, Plus } from "lucide-react";
import { type ReactNode, memo, useCallback, useEffect, useRef, useState } from "react";
import { usePressOutside } from "../shell/ui/use-press-outside";
import { formatMoney } from "../engine/money";
import type { PricedLine } from "../engine/pricing";
import { Button } from "../shell/ui/Button";
import { cn } from "../shell/ui/class-names";
import { type TradeInEntry, readTradeIn } from "../model/sales-document";
import { InvoicePieceRow } from "./InvoicePieceRow";
import type { InvoiceDraftAction, InvoiceDraftState } from "./invoice-draft";
import { GST_STATE_CODES } from "./studio-settings";
import { fieldNumber } from "./studio-numbers";
import {
  FieldGroup,
  StudioInput,
  StudioSelect,
  selfContainedField,
  studioFieldClasses,
} from "./StudioFields";

const PLACE_OPTIONS = GST_STATE_CODES.map((s) => ({ value: s.code, label: `${s.name} (${s.code})` }));

/** The bill's dates and reference; drawn again only when one of them changes. */
export const DatesPanel = memo(function DatesPanel(props: {
  issueDate: string;
  dueDate: string | undefined;
  referenceNo: string;
  customerState: string;
  dispatch: (action: InvoiceDraftAction) => void;
  quoteMode: boolean;
  validUntil: string;
  onValidUntil: (date: string) => void;
  lockMetalPrices: boolean;
  onLockMetalPrices: (locked: boolean) => void;
  /** The buyer's state may be chosen: an Indian bill of a buyer without a tax id. */
  choosesPlace: boolean;
  onPlaceOfSupply: (code: string) => void;
}) {
  const { dispatch, quoteMode } = props;
  return (
    <section aria-label="Dates and reference" className="rounded-lg border border-line bg-white p-4">
      <FieldGroup className="grid grid-cols-2 gap-3">
        <StudioInput
          label={quoteMode ? "Quote Date" : "Invoice Date"}
          type="date"
          value={props.issueDate}
          onText={(date) => dispatch({ type: "SET_ISSUE_DATE", payload: date })}
        />
        {quoteMode ? (
          <StudioInput label="Valid Until" type="date" value={props.validUntil} onText={props.onValidUntil} />
        ) : (
          <StudioInput
            label="Due Date"
            type="date"
            value={props.dueDate ?? ""}
            onText={(date) => dispatch({ type: "SET_DUE_DATE", payload: date || undefined })}
          />
        )}
        {quoteMode && (
          <label className="col-span-2 flex items-start gap-2 text-[12px]">
            <input
              type="checkbox"
              role="switch"
              checked={props.lockMetalPrices}
              onChange={(e) => props.onLockMetalPrices(e.target.checked)}
            />
            <span>
              <span className="font-semibold">Lock metal prices until valid date</span>
              <span className="block text-muted">Preserves quoted rates on conversion to invoice.</span>
            </span>
          </label>
        )}
        <StudioInput
          className="col-span-2"
          label="Reference / PO # (Optional)"
          placeholder="e.g. PO-89241"
          value={props.referenceNo}
          onText={(text) => dispatch({ type: "SET_REFERENCE", payload: text })}
        />
        {props.choosesPlace && (
          <StudioSelect
            className="col-span-2"
            label="Place of Supply (State)"
            value={props.customerState}
            onValue={(code) => {
              dispatch({ type: "SET_CUSTOMER_STATE", payload: code });
              props.onPlaceOfSupply(code);
            }}
            options={PLACE_OPTIONS}
          />
        )}
      </FieldGroup>
    </section>
  );
});

export const PiecesPanel = memo(function PiecesPanel(props: {
  items: PricedLine[];
  currency: string;
  onAdd: () => void;
  onAddFromStock: () => void;
  /** The card flashed by a click on its row in the preview. */
  flashedIndex?: number | null;
  onEdit: (index: number) => void;
  onDelete: (index: number) => void;
  /** Opens a valuation certificate for the piece. */
  onCreateAppraisal?: (index: number) => void;
  dispatch: (action: InvoiceDraftAction) => void;
  readOnly: boolean;
}) {
  const { items, dispatch } = props;
  // A stacking context of its own, so the browser paints the cards once and reuses that while a
  // key is typed in another field. Unlike paint containment it does not clip the last card's menu.
  return (
    <section aria-label="Pieces" className="isolate rounded-lg border border-line bg-white p-4">
      <div className="mb-3 flex items-center justify-between">
        <h2 className="text-[13px] font-bold">
          Pieces <span className="ms-1 rounded-full bg-gold-mist px-2 text-[11px]">{items.length}</span>
        </h2>
        {!props.readOnly && <AddPieceButtons onAdd={props.onAdd} onAddFromStock={props.onAddFromStock} />}
      </div>
      {items.length === 0 ? (
        <div className="rounded-lg border border-dashed border-line-strong p-6 text-center text-[12.5px] text-muted">
          No jewellery pieces on this invoice yet.
          {!props.readOnly && (
            <button
              type="button"
              className="mt-2 block w-full font-semibold text-gold-deep"
              onClick={props.onAdd}
            >
              + Add your first piece
            </button>
          )}
        </div>
      ) : (
        <div className="space-y-2">
          {items.map((item, index) => (
            <PieceCard
              key={item.id}
              item={item}
              index={index}
              isLast={index === items.length - 1}
              currency={props.currency}
              flashed={props.flashedIndex === index}
              readOnly={props.readOnly}
              onEdit={props.onEdit}
              onDelete={props.onDelete}
              onCreateAppraisal={props.onCreateAppraisal}
              dispatch={dispatch}
            />
          ))}
        </div>
      )}
    </section>
  );
});

/**
 * One piece's card with its actions bound to its place. Its props hold only what it shows and
 * stable handlers, so a change to one piece draws that card and not the others.
 */
const PieceCard = memo(function PieceCard(props: {
  item: PricedLine;
  index: number;
  isLast: boolean;
  currency: string;
  flashed: boolean;
  readOnly: boolean;
  onEdit: (index: number) => void;
  onDelete: (index: number) => void;
  onCreateAppraisal?: (index: number) => void;
  dispatch: (action: InvoiceDraftAction) => void;
}) {
  const { index, dispatch, onCreateAppraisal } = props;
  return (
    <FlashFrame flashed={props.flashed}>
      <InvoicePieceRow
        item={props.item}
        index={index}
        isLast={props.isLast}
        currency={props.currency}
        onEdit={() => !props.readOnly && props.onEdit(index)}
        onDuplicate={() => dispatch({ type: "DUPLICATE_ITEM", payload: index })}
        onMoveUp={() => dispatch({ type: "MOVE_ITEM", payload: { fromIndex: index, toIndex: index - 1 } })}
        onMoveDown={() => dispatch({ type: "MOVE_ITEM", payload: { fromIndex: index, toIndex: index + 1 } })}
        onDelete={() => props.onDelete(index)}
        onCreateAppraisal={onCreateAppraisal && (() => onCreateAppraisal(index))}
      />
    </FlashFrame>
  );
});

/** A piece's card, highlighted and scrolled into view while its row in the preview is flashed. */
function FlashFrame({ flashed, children }: { flashed: boolean; children: ReactNode }) {
  const frame = useRef<HTMLDivElement>(null);
  useEffect(() => {
    if (flashed) frame.current?.scrollIntoView({ behavior: "smooth", block: "nearest" });
  }, [flashed]);
  return (
    <div
      ref={frame}
      data-flashed={flashed || undefined}
      className={cn("rounded-lg transition-shadow", flashed && "ring-2 ring-gold")}
    >
      {children}
    </div>
  );
}

/** "Add piece", and a menu with the other ways: a custom piece, or one from stock. */
function AddPieceButtons({ onAdd, onAddFromStock }: { onAdd: () => void; onAddFromStock: () => void }) {
  const [menuOpen, setMenuOpen] = useState(false);
  const box = usePressOutside(menuOpen, () => setMenuOpen(false));
  return (
    <div ref={box} className="relative flex">
      <Button
        size="sm"
        variant="accent"
        icon={<Plus aria-hidden="true" className="size-3.5" />}
        onClick={onAdd}
      >
        Add piece
      </Button>
      <button
        type="button"
        aria-label="More ways to add a piece"
        aria-haspopup="menu"
        aria-expanded={menuOpen}
        onClick={() => setMenuOpen((o) => !o)}
        className="ms-1 rounded-md border border-line-strong px-1.5"
      >
        <ChevronDown aria-hidden="true" className="size-3.5" />
      </button>
      {menuOpen && (
        <div
          role="menu"
          className="absolute end-0 top-full z-20 mt-1 w-44 rounded-lg border border-line bg-white py-1 shadow-lg"
        >
          <button
            type="button"
            role="menuitem"
            className="block w-full px-3 py-1.5 text-start text-[12.5px] hover:bg-canvas"
            onClick={() => {
              setMenuOpen(false);
              onAdd();
            }}
          >
            Add custom piece
          </button>
          <button
            type="button"
            role="menuitem"
            className="block w-full px-3 py-1.5 text-start text-[12.5px] hover:bg-canvas"
            onClick={() => {
              setMenuOpen(false);
              onAddFromStock();
            }}
          >
            Add from stock
          </button>
        </div>
      )}
    </div>
  );
}

export function AdjustmentsPanel(props: {
  draft: InvoiceDraftState;
  dispatch: (action: InvoiceDraftAction) => void;
  currency: string;
  discountAmount: number;
  onOpenTradeIn: () => void;
}) {
  const { draft, dispatch, currency } = props;
  const percent = draft.discountType === "percent";
  const removeTradeIns = useCallback(() => dispatch({ type: "SET_TRADE_INS", payload: [] }), [dispatch]);
  const [discountText, setDiscountText] = useState(draft.discountValue ? String(draft.discountValue) : "");
  const typeButton = (type: "amount" | "percent", label: string) => (
    <button
      type="button"
      aria-pressed={draft.discountType === type}
      onClick={() => dispatch({ type: "SET_DISCOUNT_TYPE", payload: type })}
      className={cn(
        "rounded-md px-2 py-1 text-[11.5px] font-semibold",
        draft.discountType === type ? "bg-ink text-white" : "bg-surface-4",
      )}
    >
      {label}
    </button>
  );
  return (
    <section aria-label="Adjustments" className="rounded-lg border border-line bg-white p-4">
      <FieldGroup className="space-y-3">
        <div>
          <p className="text-[12px] font-semibold text-ink-soft">Invoice Discount</p>
          <div className="mt-1 flex items-center gap-2">
            {typeButton("amount", currency)}
            {typeButton("percent", "%")}
            <input
              aria-label="Invoice Discount"
              className={cn(studioFieldClasses, "mt-0 w-32")}
              type="number"
              min={0}
              step={percent ? 0.5 : 1}
              placeholder="0"
              value={discountText}
              onChange={(event) => {
                setDiscountText(event.target.value);
                dispatch({
                  type: "SET_DISCOUNT_VALUE",
                  payload: Math.max(0, fieldNumber(event.target.value)),
                });
              }}
            />
            {percent && <span className="text-[12px]">= {formatMoney(props.discountAmount, currency)}</span>}
          </div>
        </div>
        <TradeInSummary
          tradeIns={draft.tradeIns}
          currency={currency}
          onOpen={props.onOpenTradeIn}
          onRemove={removeTradeIns}
        />
        <label className="block text-[12px] font-semibold text-ink-soft">
          Invoice Notes &amp; Terms
          <textarea
            rows={3}
            className={cn(studioFieldClasses, selfContainedField, "h-19")}
            placeholder="Special instructions or customer remarks..."
            value={draft.notes}
            onChange={(event) => dispatch({ type: "SET_NOTES", payload: event.target.value })}
          />
        </label>
      </FieldGroup>
    </section>
  );
}

/** The old gold set against the bill, and the way to value it. */
const TradeInSummary = memo(function TradeInSummary(props: {
  tradeIns: readonly TradeInEntry[];
  currency: string;
  onOpen: () => void;
  onRemove: () => void;
}) {
  const entries = props.tradeIns.map(readTradeIn);
  return (
    <div>
      <div className="flex items-center justify-between">
        <p className="text-[12px] font-semibold text-ink-soft">Trade-In / Old Gold</p>
        <div className="flex gap-2">
          {entries.length > 0 && (
            <Button size="sm" variant="ghost" onClick={props.onRemove}>
              Remove trade-in
            </Button>
          )}
          <Button size="sm" variant="secondary" onClick={props.onOpen}>
            {entries.length > 0 ? "Edit trade-in" : "Add trade-in"}
          </Button>
        </div>
      </div>
      {entries.length > 0 && (
        <ul aria-label="Trade-in items" className="mt-1 space-y-0.5 text-[12px]">
          {entries.map((entry, index) => (
            <li key={index} className="flex justify-between gap-2">
              <span>
                {entry.description} · {entry.purity ?? entry.metalType} · {entry.netGrams.toFixed(3)}g net
              </span>
              <span className="font-semibold">-{formatMoney(entry.valuation, props.currency)}</span>
            </li>
          ))}
        </ul>
      )}
    </div>
  );
});
