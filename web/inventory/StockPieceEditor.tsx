import { X } from "lucide-react";
import { useEffect, useRef, useState } from "react";
import type { DbDriver } from "../data/driver";
import { StockRepository, type StockItem } from "../data/stock-repository";
import type { MetalRates } from "../model/metal-rates";
import { useToast } from "../shell/feedback/ToastProvider";
import { useDialogSubmit } from "../shell/feedback/use-dialog-submit";
import type { PreparedPhoto } from "../shell/photos/process-photo-file";
import { Button } from "../shell/ui/Button";
import { PieceCertificateSection, PieceDetailsSections, PieceTrackingSection } from "./PieceEditorSections";
import { PiecePhotosSection, type PhotoLoad } from "./PiecePhotosSection";
import { PieceStonesSection } from "./PieceStonesSection";
import {
  emptyPieceForm,
  formForNextPiece,
  pieceFormFromItem,
  pieceFormProblem,
  pieceInputOf,
  type PieceForm,
} from "./piece-form";

export interface StockPieceEditorProps {
  isOpen: boolean;
  onClose: () => void;
  onSaved: (piece: StockItem) => void;
  editItem?: StockItem | null;
  rates: MetalRates;
  currency?: string;
  defaultUnit?: string;
  driver?: DbDriver;
}

const todayUtc = () => new Date().toISOString().slice(0, 10);

/** The side drawer in which a piece is created or edited. */
export default function StockPieceEditor(props: StockPieceEditorProps) {
  if (!props.isOpen) return null;
  return <OpenEditor key={props.editItem?.id ?? "new"} {...props} />;
}

function OpenEditor({
  onClose,
  onSaved,
  editItem,
  rates,
  currency = "USD",
  defaultUnit = "g",
  driver,
}: StockPieceEditorProps) {
  const toast = useToast();
  const [form, setForm] = useState<PieceForm>(() =>
    editItem ? pieceFormFromItem(editItem, defaultUnit, todayUtc()) : emptyPieceForm(defaultUnit, todayUtc()),
  );
  const [photos, setPhotos] = useState<PreparedPhoto[]>([]);
  // A new piece has nothing stored; an edited piece's photos count only once they have arrived.
  const [photoLoad, setPhotoLoad] = useState<PhotoLoad>(editItem ? "loading" : "loaded");
  const [photosChanged, setPhotosChanged] = useState(false);
  const { busy: saving, submit } = useDialogSubmit({ onError: toast });
  const mounted = useRef(true);

  useEffect(() => {
    mounted.current = true;
    return () => {
      mounted.current = false;
    };
  }, []);

  useEffect(() => {
    if (!editItem) return;
    new StockRepository(driver)
      .getById(editItem.id)
      .then((detail) => {
        if (!mounted.current) return;
        setPhotos(
          (detail?.photos ?? []).map((photo) => ({ thumb: photo.thumb, full: photo.full || photo.thumb })),
        );
        setPhotoLoad("loaded");
      })
      .catch((error: unknown) => {
        console.warn("Failed to load the piece's photos:", error);
        if (mounted.current) setPhotoLoad("failed");
      });
  }, [editItem, driver]);

  const patch = (changes: Partial<PieceForm>) => setForm((current) => ({ ...current, ...changes }));
  const changePhotos = (next: PreparedPhoto[]) => {
    setPhotos(next);
    setPhotosChanged(true);
  };

  const save = async (addAnother: boolean) => {
    const problem = pieceFormProblem(form);
    if (problem) {
      toast(problem);
      return;
    }
    await submit(async () => {
      // Photos not yet loaded (or failed to load) are left out, and the stored ones stay.
      const sentPhotos = photoLoad === "loaded" || photosChanged ? photos : undefined;
      const input = pieceInputOf(form, currency, sentPhotos);
      const stock = new StockRepository(driver);
      let saved: StockItem;
      if (editItem) {
        await stock.update(editItem.id, input);
        saved = (await stock.getById(editItem.id))?.item ?? editItem;
        toast(`Stock piece "${saved.name}" updated.`);
      } else {
        saved = await stock.create(input);
        toast(`Stock piece "${saved.tag}" added to inventory.`);
      }
      onSaved(saved);
      if (addAnother && !editItem) {
        setForm(formForNextPiece(form));
        setPhotos([]);
        setPhotosChanged(false);
      } else {
        onClose();
      }
    }, "Failed to save stock item.");
  };

  const title = editItem ? `Edit Item: ${editItem.tag}` : "Add Stock Piece";
  return (
    <div className="fixed inset-0 z-[80] flex justify-end bg-ink/45">
      <div
        role="dialog"
        aria-modal="true"
        aria-label={title}
        className="flex h-full w-full max-w-[640px] flex-col bg-white shadow-2xl"
      >
        <header className="flex items-start justify-between border-b border-line px-6 py-4">
          <div>
            <h2 className="font-serif text-xl font-bold text-ink">{title}</h2>
            <p className="text-[12.5px] text-muted">
              {editItem
                ? "Update specifications & photos"
                : "Create unique piece with barcode and certificate"}
            </p>
          </div>
          <button
            type="button"
            aria-label="Close"
            onClick={onClose}
            className="rounded-md p-1.5 text-muted-2 hover:bg-canvas"
          >
            <X aria-hidden="true" className="size-4" />
          </button>
        </header>
        <div className="min-h-0 flex-1 overflow-y-auto">
          <PieceDetailsSections
            form={form}
            patch={patch}
            isNew={!editItem}
            rates={rates}
            currency={currency}
          />
          <PieceStonesSection stones={form.stones} onChange={(stones) => patch({ stones })} />
          <PieceCertificateSection form={form} patch={patch} />
          <PiecePhotosSection photos={photos} load={photoLoad} onChange={changePhotos} />
          <PieceTrackingSection form={form} patch={patch} currency={currency} />
        </div>
        <footer className="flex justify-end gap-3 border-t border-line px-6 py-4">
          <Button variant="secondary" disabled={saving} onClick={onClose}>
            Cancel
          </Button>
          {!editItem && (
            <Button variant="secondary" disabled={saving} onClick={() => void save(true)}>
              Save &amp; Add Another
            </Button>
          )}
          <Button disabled={saving} onClick={() => void save(false)}>
            {editItem ? "Save Changes" : "Save Piece"}
          </Button>
        </footer>
      </div>
    </div>
  );
}
