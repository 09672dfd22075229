import { shopCurrency } from "../model/boutique-profile";
import { errorText } from "../model/error-text";
import { useCallback, useEffect, useLayoutEffect, useMemo, useRef, useState } from "react";
import type { StaffUser } from "../model/staff-user";
import { SettingsRepository } from "../data/settings-repository";
import { SETTING_KEYS } from "../data/setting-keys";
import type { PricedLine } from "../engine/pricing";
import { MetalRateBoardDialog } from "../rates/MetalRateBoardDialog";
import type { MetalRates } from "../model/metal-rates";
import { RatesStaleBanner } from "../rates/RatesStaleBanner";
import { boardCurrency } from "../rates/shop-rates";
import type { SalesDocument } from "../model/sales-document";
import { CustomerEditorDialog } from "../customers/CustomerEditorDialog";
import type { EditorCustomer } from "../customers/customer-editor-form";
import type { Customer } from "../data/customer-repository";
import type { AddressRecord } from "../engine/doc-format";
import { duplicateAsDraft } from "../sales/duplicate";
import { quoteValidUntil } from "../sales/quotations";
import type { BoutiqueProfile } from "../model/boutique-profile";
import { useConfirm } from "../shell/feedback/ConfirmProvider";
import { useToast } from "../shell/feedback/ToastProvider";
import { buildStudioDocument } from "./build-studio-document";
import {
  type DraftCustomer,
  createInvoiceDraft,
  draftFromDocument,
  emptyCustomer,
  sameBillApartFromSaving,
  savedText,
} from "./invoice-draft";
import { amountToCollect, cashThresholdOf } from "./issue-payment";
import { IssueDocumentModal } from "./IssueDocumentModal";
import { PieceEditorDrawer } from "./PieceEditorDrawer";
import { CustomerCard } from "./CustomerCard";
import { AdjustmentsPanel, DatesPanel, PiecesPanel } from "./StudioPanels";
import { type StudioGstValues, gstValuesOf, initialGstValues } from "./studio-settings";
import { requestedDiscount, studioPack, studioSupplyType, studioTotals } from "./studio-totals";
import { StudioPreview, previewModelOptions } from "./StudioPreview";
import { studioTemplateSnapshot, templateInUse } from "./studio-template";
import { useBarcodeScan } from "../shell/scan/use-barcode-scan";
import { templateKindOf } from "./bill-template-rules";
import {
  BILL_OF_SUPPLY_QUESTION,
  automaticInvoiceKind,
  buyerGstinError,
  exemptItems,
  needsExemption,
  placeOptions,
  showsGstPanel,
} from "./gst-details";
import { GstDetailsPanel } from "./GstDetailsPanel";
import { StockPickerModal } from "./StockPickerModal";
import { StudioHeader } from "./StudioHeader";
import { TradeInModal } from "./TradeInModal";
import { DEFAULT_BUY_BACK_PERCENT, benchmarkOf } from "./trade-in";
import { useBillTemplate } from "./use-bill-template";
import { TotalsFooter } from "./TotalsFooter";
import { AppraisalDialog } from "../oldgold/AppraisalDialog";
import { useDraftAutosave, useStudioDraft } from "./use-studio-draft";
import { receivedOnDraft, useStudioIssue } from "./use-studio-issue";

export interface InvoiceStudioProps {
  profile: BoutiqueProfile;
  rates: MetalRates;
  currentUser: StaffUser | null;
  /** None for a new invoice, a quotation marker, or a stored document. */
  initialInvoice: SalesDocument | { docType: "quote"; id: string } | null;
  docType?: "quote";
  /** True while the terminal is locked: what was typed is saved at once. */
  held?: boolean;
  onInvoiceIssued: (document: SalesDocument, printed: boolean) => void;
  onRatesUpdated: (rates: MetalRates) => void;
  onNavigateToTemplates: (templateId?: string, document?: SalesDocument) => void;
  /** Opens another document in a fresh studio (a duplicate of a read-only one). */
  onOpenDocument?: (document: SalesDocument) => void;
}

/** The one document a stored `initialInvoice` stands for; a marker has no lines. */
function storedDocument(initial: InvoiceStudioProps["initialInvoice"]): SalesDocument | null {
  return initial && "lines" in initial && Array.isArray(initial.lines) ? initial : null;
}

/** The bill editor: a draft priced on every change, saved as it goes, issued with its payment. */
export function InvoiceStudio(props: InvoiceStudioProps) {
  const { profile } = props;
  const base = useMemo(() => storedDocument(props.initialInvoice), [props.initialInvoice]);
  const quoteMode = props.docType === "quote" || props.initialInvoice?.docType === "quote";
  const readOnly = base !== null && base.status !== "draft";
  const draft = useStudioDraft(() => (base ? draftFromDocument(base) : createInvoiceDraft()));
  const { state, dispatch, latest, autosaver } = draft;
  const toast = useToast();
  const confirm = useConfirm();

  const [gst, setGst] = useState<StudioGstValues>(() =>
    base ? gstValuesOf(base, state.customerState) : initialGstValues(state.customerState),
  );
  const [kindAutomatic, setKindAutomatic] = useState(true);
  const [validUntil, setValidUntil] = useState(() => base?.validUntil || quoteValidUntil());
  const [lockMetalPrices, setLockMetalPrices] = useState(() => base?.lockMetalPrices ?? true);
  const [rates, setRates] = useState(props.rates);
  // The screen follows every new table the root hands it.
  const [givenRates, setGivenRates] = useState(props.rates);
  if (givenRates !== props.rates) {
    setGivenRates(props.rates);
    setRates(props.rates);
  }
  const [rateBoardOpen, setRateBoardOpen] = useState(false);
  const [editing, setEditing] = useState<{ index: number | null } | null>(null);
  const [issueOpen, setIssueOpen] = useState(false);
  const [alreadyReceived, setAlreadyReceived] = useState(0);
  const [editorFor, setEditorFor] = useState<EditorCustomer | null>(null);
  const [issuedTo, setIssuedTo] = useState<SalesDocument["customerSnapshot"]>(undefined);
  const [appraised, setAppraised] = useState<PricedLine | null>(null);
  const [tradeInOpen, setTradeInOpen] = useState(false);
  const [stockOpen, setStockOpen] = useState(false);
  const [benchmark, setBenchmark] = useState(DEFAULT_BUY_BACK_PERCENT);
  const [flashedIndex, setFlashedIndex] = useState<number | null>(null);

  // The buy-back benchmark is read once for the life of the screen.
  useEffect(() => {
    new SettingsRepository()
      .get(SETTING_KEYS.buyBackPercent)
      .then((stored) => stored !== null && setBenchmark(benchmarkOf(stored)))
      .catch((error: unknown) => console.warn("Failed to load the buy-back benchmark:", error));
  }, []);

  const currency = shopCurrency(profile);
  const pack = studioPack(profile);
  const buyerTaxId = state.customer.taxId || state.customer.gstin || "";
  const templateKind = templateKindOf(gst.documentTitle, quoteMode);
  const billTemplate = useBillTemplate({ kind: templateKind, taxId: buyerTaxId, packCode: pack.code });
  const templateSettings = billTemplate.settings;
  const currentTemplate = billTemplate.current;
  const previewTemplate = useMemo(
    () => templateInUse(currentTemplate, templateSettings),
    [currentTemplate, templateSettings],
  );

  // The kind follows the buyer's tax id as it changes; a stored document's own values win at opening.
  const [kindTaxId, setKindTaxId] = useState(buyerTaxId);
  if (kindTaxId !== buyerTaxId) {
    setKindTaxId(buyerTaxId);
    const next = automaticInvoiceKind(
      { invoiceKind: gst.invoiceKind, placeOfSupply: gst.placeOfSupply, automatic: kindAutomatic },
      buyerTaxId,
      pack.code,
    );
    setKindAutomatic(next.automatic);
    setGst((g) => ({ ...g, invoiceKind: next.invoiceKind, placeOfSupply: next.placeOfSupply }));
  }
  const gstinError = buyerGstinError(buyerTaxId, pack.code);
  // Only what prices the bill recomputes it: a key typed in the notes or a search does not.
  const { discountType, discountValue, tradeIns, oldGoldExchange } = state;
  const totals = useMemo(
    () =>
      studioTotals(
        {
          ...createInvoiceDraft(),
          items: state.items,
          discountType,
          discountValue,
          tradeIns,
          oldGoldExchange,
        },
        profile,
        gst.placeOfSupply,
      ),
    [state.items, discountType, discountValue, tradeIns, oldGoldExchange, profile, gst.placeOfSupply],
  );

  // The builder reads the latest values, also from keyboard handlers and timers.
  const values = useRef({
    gst,
    templateSettings,
    validUntil,
    lockMetalPrices,
    template: billTemplate.current,
  });
  useLayoutEffect(() => {
    values.current = { gst, templateSettings, validUntil, lockMetalPrices, template: billTemplate.current };
  });
  const build = useCallback(
    () =>
      buildStudioDocument(latest(), {
        profile,
        quoteMode,
        ...values.current,
        currentUserId: props.currentUser?.id ?? null,
        base,
      }),
    [latest, profile, quoteMode, props.currentUser, base],
  );

  const previewDocument = useCallback(() => (readOnly && base ? base : build()), [readOnly, base, build]);
  // The drawn bill follows the bill, not its saving: "Saved" after an autosave draws nothing again
  // (over a long bill a draw holds the page for the better part of a second).
  const [billState, setBillState] = useState(state);
  if (billState !== state && !sameBillApartFromSaving(billState, state)) setBillState(state);
  const previewKey = useMemo(
    () => [billState, gst, validUntil, lockMetalPrices],
    [billState, gst, validUntil, lockMetalPrices],
  );

  useDraftAutosave({
    draft,
    build,
    changeKey: [gst, validUntil, lockMetalPrices],
    enabled: !readOnly,
    held: props.held ?? false,
  });

  const issue = useStudioIssue({
    draft,
    build,
    quoteMode,
    templateSnapshot: (at) =>
      studioTemplateSnapshot(values.current.templateSettings, at, values.current.template),
    onInvoiceIssued: props.onInvoiceIssued,
    profile,
    printOptions: () => previewModelOptions(profile, values.current.templateSettings),
  });

  const saveNow = useCallback(async () => {
    if (readOnly) return;
    try {
      await autosaver.saveNow(build());
      dispatch({ type: "MARK_SAVED", payload: savedText(new Date()) });
      toast("Draft saved");
    } catch (error) {
      toast(errorText(error, "Failed to save draft"));
    }
  }, [readOnly, autosaver, build, dispatch, toast]);

  const openIssue = useCallback(() => {
    if (readOnly) return;
    const buyer = build().customerSnapshot;
    void receivedOnDraft(latest().draftId).then((minor) => {
      setAlreadyReceived(minor);
      setIssuedTo(buyer);
      setIssueOpen(true);
    });
  }, [readOnly, latest, build]);

  useEffect(() => {
    const onKeyDown = (event: KeyboardEvent) => {
      const command = event.ctrlKey || event.metaKey;
      if (command && event.key.toLowerCase() === "s") {
        event.preventDefault();
        void saveNow();
      } else if (command && event.key === "Enter") {
        event.preventDefault();
        openIssue();
      }
    };
    window.addEventListener("keydown", onKeyDown);
    return () => window.removeEventListener("keydown", onKeyDown);
  }, [saveNow, openIssue]);

  const draftPieces = draft.pieces;
  // Handlers of the piece cards read the bill when called, so they stay the same while it changes.
  const deletePiece = useCallback(
    (index: number) => {
      const { items, draftId } = latest();
      const removed = items[index];
      if (!removed) return;
      dispatch({ type: "DELETE_ITEM", payload: index });
      toast("Piece deleted", {
        undoLabel: "Undo",
        duration: 6000,
        onUndo: () =>
          void draftPieces.restore(removed, draftId).then(({ line, relinked }) => {
            dispatch({ type: "INSERT_ITEM", payload: { index, item: line } });
            if (!relinked)
              toast(`Piece restored without its stock link: ${removed.stockItemId} is no longer available.`);
          }),
      });
    },
    [latest, draftPieces, dispatch, toast],
  );
  // The pieces panel is drawn again only when its pieces change, not on every key of another field.
  const addPiece = useCallback(() => setEditing({ index: null }), []);
  const addFromStock = useCallback(() => setStockOpen(true), []);
  const editPiece = useCallback((index: number) => setEditing({ index }), []);
  const appraisePiece = useCallback((index: number) => setAppraised(latest().items[index] ?? null), [latest]);
  const openTradeIn = useCallback(() => setTradeInOpen(true), []);

  const customerSaved = (saved: Customer, billing: AddressRecord, shipTo: AddressRecord | null) => {
    const hasBilling = Object.values(billing).some(
      (value) => typeof value === "string" && value.trim() !== "",
    );
    const customer: DraftCustomer = {
      id: saved.id,
      name: saved.name ?? "",
      phone: saved.phone ?? "",
      email: saved.email ?? "",
      taxId: saved.tax_id ?? "",
      address: hasBilling ? billing : (saved.address ?? ""),
      gstin: "",
      ...(shipTo ? { shippingAddress: shipTo } : {}),
    };
    dispatch({ type: "SET_CUSTOMER", payload: customer });
    if (shipTo) dispatch({ type: "SET_SHIPPING_ADDRESS", payload: shipTo });
  };

  const savePiece = (line: PricedLine) => {
    if (editing?.index != null)
      dispatch({ type: "UPDATE_ITEM", payload: { index: editing.index, item: line } });
    else dispatch({ type: "ADD_ITEM", payload: line });
  };

  const reset = useCallback(async () => {
    if (latest().items.length > 0) {
      const yes = await confirm({
        title: "Clear Invoice Draft?",
        body: "Clear current items and start a fresh bill?",
        confirmLabel: "Clear",
        tone: "danger",
      });
      if (!yes) return;
    }
    // The bill about to be cleared is kept as it stands.
    await autosaver.flush().catch(() => undefined);
    dispatch({ type: "RESET_BILL" });
  }, [latest, confirm, autosaver, dispatch]);

  // The bill-of-supply title switches the template; leaving it puts back the one used before.
  const rememberedTemplate = useRef<string | null>(null);
  const { documentTitle } = gst;
  const currentTemplateId = billTemplate.current.id;
  const { use: switchTemplate, defaults: templateDefaults } = billTemplate;
  const chooseTitle = useCallback(
    async (title: string) => {
      if (title === documentTitle) return;
      if (title === "BILL OF SUPPLY") {
        const { items } = latest();
        const exempting = needsExemption(items);
        if (exempting && !(await confirm(BILL_OF_SUPPLY_QUESTION))) return;
        rememberedTemplate.current = currentTemplateId;
        switchTemplate(templateDefaults.bill_of_supply || "bill-of-supply");
        if (exempting) dispatch({ type: "SET_ITEMS", payload: exemptItems(items) });
        setGst((g) => ({ ...g, documentTitle: title, compositionDeclaration: true }));
        return;
      }
      if (documentTitle === "BILL OF SUPPLY" && rememberedTemplate.current) {
        switchTemplate(rememberedTemplate.current);
      }
      setGst((g) => ({ ...g, documentTitle: title }));
    },
    [documentTitle, latest, confirm, currentTemplateId, switchTemplate, templateDefaults, dispatch],
  );

  const flashPiece = useCallback((index: number) => {
    setFlashedIndex(index);
    window.setTimeout(() => setFlashedIndex((current) => (current === index ? null : current)), 600);
  }, []);

  // A scanner's burst while the studio has the focus must not press the focused button with its
  // Enter; pieces are scanned in "Add from stock".
  useBarcodeScan(() => undefined, { enabled: !readOnly && !stockOpen });

  // Stable handlers and values for the memoised panels: a key typed in the notes draws neither.
  const pickCustomer = useCallback(
    (customer: DraftCustomer) => dispatch({ type: "SET_CUSTOMER", payload: customer }),
    [dispatch],
  );
  const openCustomerEditor = useCallback(
    (name: string, existing?: DraftCustomer) =>
      setEditorFor(
        existing
          ? {
              id: existing.id,
              name: existing.name,
              phone: existing.phone,
              email: existing.email ?? null,
              tax_id: existing.taxId,
              address: typeof existing.address === "string" ? existing.address : null,
            }
          : { name },
      ),
    [],
  );
  const clearCustomer = useCallback(() => {
    dispatch({ type: "SET_CUSTOMER", payload: emptyCustomer() });
    dispatch({ type: "SET_SHIPPING_ADDRESS", payload: null });
  }, [dispatch]);
  const changeGst = useCallback(
    (change: Partial<StudioGstValues>) => setGst((g) => ({ ...g, ...change })),
    [],
  );
  const pickInvoiceKind = useCallback((invoiceKind: StudioGstValues["invoiceKind"]) => {
    setKindAutomatic(false);
    setGst((g) => ({ ...g, invoiceKind }));
  }, []);
  const places = useMemo(() => placeOptions(pack), [pack]);
  const choosePlaceOfSupply = useCallback(
    (placeOfSupply: string) => setGst((g) => ({ ...g, placeOfSupply })),
    [],
  );
  const openRateBoard = useCallback(() => setRateBoardOpen(true), []);
  const chooseTitleLater = useCallback((title: string) => void chooseTitle(title), [chooseTitle]);
  const resetLater = useCallback(() => void reset(), [reset]);
  const saveLater = useCallback(() => void saveNow(), [saveNow]);
  const { onNavigateToTemplates, onOpenDocument, currentUser } = props;
  const customizeTemplate = useCallback(
    () => onNavigateToTemplates(values.current.template.id, build()),
    [onNavigateToTemplates, build],
  );
  const openDesigner = useCallback(() => onNavigateToTemplates(), [onNavigateToTemplates]);
  const duplicate = useCallback(
    () => base && onOpenDocument?.(duplicateAsDraft(base, { createdBy: currentUser?.id })),
    [base, onOpenDocument, currentUser],
  );

  const choosesPlace = pack.code === "IN" && !state.customer.taxId && !state.customer.gstin;

  return (
    <div className="flex h-full min-w-0 flex-col">
      <RatesStaleBanner rates={rates} onOpenRateEditor={openRateBoard} />
      <StudioHeader
        quoteMode={quoteMode}
        readOnly={readOnly}
        badge={readOnly ? (base?.number ?? "Issued") : quoteMode ? "Quote Draft" : "Draft"}
        lastSavedAt={state.lastSavedAt}
        gst={gst}
        onChooseTitle={chooseTitleLater}
        onGstChange={changeGst}
        templates={billTemplate.list}
        template={billTemplate.current}
        templateKind={templateKind}
        defaultTemplateId={billTemplate.defaults[templateKind]}
        packCode={pack.code}
        onPickTemplate={billTemplate.pick}
        onCustomizeTemplate={customizeTemplate}
        onOpenDesigner={openDesigner}
        onDuplicate={duplicate}
        onReset={resetLater}
        onSave={saveLater}
        onIssue={openIssue}
      />
      <div className="flex min-h-0 flex-1">
        <div className="flex w-[480px] shrink-0 flex-col border-e border-line bg-surface-3">
          <div className="min-h-0 flex-1 space-y-3 overflow-y-auto p-4">
            {readOnly && (
              <p role="status" className="rounded-lg bg-gold-mist p-3 text-[12.5px]">
                This document is {base?.status === "void" ? "void" : "issued"} and opens read-only. Duplicate
                it to make a new draft.
              </p>
            )}
            <fieldset disabled={readOnly} className="space-y-3">
              <CustomerCard
                customer={state.customer}
                taxIdError={gstinError}
                shippingAddress={state.shippingAddress}
                onPick={pickCustomer}
                onOpenEditor={openCustomerEditor}
                onClear={clearCustomer}
              />
              <DatesPanel
                issueDate={state.issueDate}
                dueDate={state.dueDate}
                referenceNo={state.referenceNo}
                customerState={state.customerState}
                dispatch={dispatch}
                quoteMode={quoteMode}
                validUntil={validUntil}
                onValidUntil={setValidUntil}
                lockMetalPrices={lockMetalPrices}
                onLockMetalPrices={setLockMetalPrices}
                choosesPlace={choosesPlace}
                onPlaceOfSupply={choosePlaceOfSupply}
              />
              {showsGstPanel(pack) && (
                <GstDetailsPanel
                  values={gst}
                  onChange={changeGst}
                  kindAutomatic={kindAutomatic}
                  onPickKind={pickInvoiceKind}
                  supplyType={studioSupplyType(profile, gst.placeOfSupply)}
                  placeOptions={places}
                  initiallyOpen={pack.code === "IN"}
                  gstinError={gstinError}
                />
              )}
              <PiecesPanel
                items={state.items}
                currency={currency}
                readOnly={readOnly}
                onAdd={addPiece}
                onAddFromStock={addFromStock}
                flashedIndex={flashedIndex}
                onEdit={editPiece}
                onDelete={deletePiece}
                onCreateAppraisal={appraisePiece}
                dispatch={dispatch}
              />
              <AdjustmentsPanel
                key={state.draftId}
                draft={state}
                dispatch={dispatch}
                currency={currency}
                discountAmount={requestedDiscount(state)}
                onOpenTradeIn={openTradeIn}
              />
            </fieldset>
          </div>
          <TotalsFooter totals={totals} currency={currency} />
        </div>
        {/* Contained: a key typed in the left column never lays out the drawn bill again. */}
        <section
          aria-label="Bill preview"
          className="min-w-0 flex-1 overflow-auto bg-line-faint p-6 [contain:strict]"
        >
          {/* The Share menu joins the preview here. */}
          <StudioPreview
            document={previewDocument}
            profile={profile}
            templateSettings={templateSettings}
            template={previewTemplate}
            changeKey={previewKey}
            onRowClick={flashPiece}
            flashedRowIndex={flashedIndex}
          />
        </section>
      </div>
      <PieceEditorDrawer
        isOpen={editing !== null}
        initialItem={editing?.index != null ? (state.items[editing.index] ?? null) : null}
        rates={rates}
        countryCode={profile.countryCode || "IN"}
        currency={currency}
        onSaveItem={(line, addAnother) => {
          savePiece(line);
          if (addAnother) setEditing({ index: null });
        }}
        onClose={() => setEditing(null)}
      />
      <IssueDocumentModal
        isOpen={issueOpen}
        onClose={() => setIssueOpen(false)}
        customerSnapshot={issuedTo}
        itemsCount={state.items.length}
        total={amountToCollect(totals.amountPayable, alreadyReceived)}
        alreadyReceived={alreadyReceived / 100}
        shopOwes={totals.creditCarryOver}
        warning={
          gst.invoiceKind === "B2B" && gstinError
            ? `This B2B bill's buyer GSTIN looks wrong: ${gstinError}`
            : null
        }
        currency={currency}
        cashThreshold={cashThresholdOf(profile as { cashAlertAmount?: number }, pack, currency)}
        isQuote={quoteMode}
        onConfirmIssue={issue}
      />
      <TradeInModal
        isOpen={tradeInOpen}
        onClose={() => setTradeInOpen(false)}
        onSave={(entries) => dispatch({ type: "SET_TRADE_INS", payload: entries })}
        existingTradeIns={state.tradeIns}
        rates={rates}
        currency={currency}
        benchmark={benchmark}
        onSaveBenchmark={async (percent) => {
          await new SettingsRepository().set(SETTING_KEYS.buyBackPercent, percent);
          setBenchmark(percent);
        }}
      />
      <StockPickerModal
        isOpen={stockOpen}
        onClose={() => setStockOpen(false)}
        draftId={state.draftId}
        rates={rates}
        currency={currency}
        lines={state.items}
        onSelectStockItem={(line) => {
          dispatch({ type: "ADD_ITEM", payload: line });
          toast(`Added piece "${line.name}" from inventory.`);
        }}
      />
      <CustomerEditorDialog
        isOpen={editorFor !== null}
        onClose={() => setEditorFor(null)}
        initialCustomer={editorFor}
        defaultCountryCode={pack.code}
        onCustomerSaved={customerSaved}
      />
      <MetalRateBoardDialog
        isOpen={rateBoardOpen}
        onClose={() => setRateBoardOpen(false)}
        rates={rates}
        currency={currency}
        currencySymbol={boardCurrency(profile).symbol}
        onSave={(next) => {
          setRates(next);
          props.onRatesUpdated(next);
          setRateBoardOpen(false);
          toast("Metal benchmark rates updated");
        }}
      />
      <AppraisalDialog
        isOpen={appraised !== null}
        onClose={() => setAppraised(null)}
        item={appraised}
        profile={profile}
        customerName={state.customer.name}
        customerPhone={state.customer.phone}
        currency={currency}
      />
    </div>
  );
}
