import { Upload, X } from "lucide-react";
import { errorText } from "../model/error-text";
import { useRef, type ChangeEvent } from "react";
import { useToast } from "../shell/feedback/ToastProvider";
import { isImageTooLarge, readImageAsDataUrl } from "./image-upload";

export interface ImagePickerProps {
  /** The visible name of the picker, also the file field's accessible name. */
  label: string;
  buttonLabel: string;
  hint?: string;
  emptyText?: string;
  value: string;
  onChange: (dataUrl: string) => void;
  /** The toast of a file over 2 MB. */
  tooLargeMessage: string;
}

/** One shop image: upload (as a data URL, at most 2 MB), preview and remove. */
export function ImagePicker({
  label,
  buttonLabel,
  hint,
  emptyText,
  value,
  onChange,
  tooLargeMessage,
}: ImagePickerProps) {
  const toast = useToast();
  const fileInput = useRef<HTMLInputElement>(null);

  const choose = async (event: ChangeEvent<HTMLInputElement>) => {
    const file = event.target.files?.[0];
    // Cleared at once, so choosing the same file again still fires a change.
    event.target.value = "";
    if (!file) return;
    if (isImageTooLarge(file.size)) return toast(tooLargeMessage);
    try {
      onChange(await readImageAsDataUrl(file));
    } catch (error) {
      toast(errorText(error, "Failed to read the image file."));
    }
  };

  return (
    <div className="rounded-lg border border-line p-3">
      <p className="text-[12px] font-semibold text-ink">{label}</p>
      <div className="mt-2 flex h-20 items-center justify-center rounded-md bg-canvas">
        {value ? (
          <img src={value} alt={label} className="max-h-18 max-w-full object-contain" />
        ) : (
          <span className="text-[11px] text-muted">{emptyText}</span>
        )}
      </div>
      <div className="mt-2 flex items-center gap-2">
        <button
          type="button"
          onClick={() => fileInput.current?.click()}
          className="inline-flex items-center gap-1.5 rounded-md border border-line-strong px-2.5 py-1 text-[12px]"
        >
          <Upload size={13} aria-hidden />
          {buttonLabel}
        </button>
        {value && (
          <button
            type="button"
            onClick={() => onChange("")}
            className="inline-flex items-center gap-1 rounded-md px-2 py-1 text-[12px] text-danger"
          >
            <X size={13} aria-hidden />
            Remove
          </button>
        )}
        <input
          ref={fileInput}
          type="file"
          accept="image/*"
          aria-label={label}
          className="hidden"
          onChange={(event) => void choose(event)}
        />
      </div>
      {hint && <p className="mt-1 text-[11px] text-muted">{hint}</p>}
    </div>
  );
}
