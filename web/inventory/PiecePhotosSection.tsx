import { ImagePlus, Star, X } from "lucide-react";
import { useRef, useState } from "react";
import { useToast } from "../shell/feedback/ToastProvider";
import { processPhotoFile, type PreparedPhoto } from "../shell/photos/process-photo-file";
import { Section } from "./form-fields";
import { MAX_PIECE_PHOTOS, photoChoiceProblem, withMainPhoto } from "./piece-form";

/** Whether the stored photos of an edited piece are on screen yet. */
export type PhotoLoad = "loading" | "loaded" | "failed";

interface PiecePhotosSectionProps {
  photos: PreparedPhoto[];
  load: PhotoLoad;
  onChange: (photos: PreparedPhoto[]) => void;
}

export function PiecePhotosSection({ photos, load, onChange }: PiecePhotosSectionProps) {
  const toast = useToast();
  const [busy, setBusy] = useState(false);
  const chooser = useRef<HTMLInputElement>(null);

  const addFiles = async (files: File[]) => {
    const problem = photoChoiceProblem(photos.length, files.length);
    if (problem) {
      toast(problem);
      return;
    }
    setBusy(true);
    try {
      const prepared: PreparedPhoto[] = [];
      for (const file of files) prepared.push(await processPhotoFile(file));
      onChange([...photos, ...prepared].slice(0, MAX_PIECE_PHOTOS));
      toast(`${prepared.length} photo(s) added.`);
    } catch (error) {
      console.error("Failed to process image file:", error);
      toast("Failed to process image file.");
    } finally {
      setBusy(false);
      if (chooser.current) chooser.current.value = "";
    }
  };

  return (
    <Section
      title="6. Photos (Max 6)"
      aside={<span className="text-[12px] text-muted-2">{photos.length} / 6 photos</span>}
    >
      {load === "loading" && <p className="mb-2 text-[12px] text-muted-2">Loading photos...</p>}
      {load === "failed" && (
        <p className="mb-2 text-[12px] text-danger">
          The stored photos could not be loaded; they are kept as they are.
        </p>
      )}
      <ul className="grid grid-cols-3 gap-3">
        {photos.map((photo, index) => (
          <li
            key={`${index}-${photo.thumb.length}`}
            className="relative overflow-hidden rounded-lg border border-line"
          >
            <img src={photo.thumb} alt={`Photo ${index + 1}`} className="aspect-square w-full object-cover" />
            {index === 0 && (
              <span className="absolute start-1.5 top-1.5 rounded bg-ink px-1.5 py-0.5 text-[10px] font-semibold text-white">
                Main
              </span>
            )}
            <div className="absolute end-1.5 top-1.5 flex gap-1">
              {index > 0 && (
                <button
                  type="button"
                  title="Set as main thumbnail"
                  aria-label="Set as main thumbnail"
                  onClick={() => onChange(withMainPhoto(photos, index))}
                  className="rounded bg-white/90 p-1 text-ink"
                >
                  <Star aria-hidden="true" className="size-3.5" />
                </button>
              )}
              <button
                type="button"
                title="Remove photo"
                aria-label="Remove photo"
                onClick={() => onChange(photos.filter((_, i) => i !== index))}
                className="rounded bg-white/90 p-1 text-danger"
              >
                <X aria-hidden="true" className="size-3.5" />
              </button>
            </div>
          </li>
        ))}
        {/* Changing photos before the stored ones are known would throw those away. */}
        {photos.length < MAX_PIECE_PHOTOS && load === "loaded" && (
          <li>
            <label className="flex aspect-square cursor-pointer flex-col items-center justify-center gap-1 rounded-lg border border-dashed border-line-strong text-muted hover:bg-surface has-[:disabled]:cursor-wait has-[:disabled]:opacity-60">
              <ImagePlus aria-hidden="true" className="size-5" />
              <span className="text-[12px] font-semibold">Upload Photo</span>
              <span className="text-[10.5px]">Max 1000px auto</span>
              <input
                ref={chooser}
                type="file"
                accept="image/*"
                multiple
                disabled={busy}
                aria-label="Upload Photo"
                className="sr-only"
                onChange={(event) => void addFiles(Array.from(event.target.files ?? []))}
              />
            </label>
          </li>
        )}
      </ul>
    </Section>
  );
}
