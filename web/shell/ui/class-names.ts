import { clsx, type ClassValue } from "clsx";
import { twMerge } from "tailwind-merge";

/**
 * Joins the class names that are set; of two classes that set the same thing ("w-full" from the
 * field look, "w-auto" from the caller) the later one wins. A plain join left the winner to the
 * order of the built stylesheet, so a caller could not narrow a kit control.
 */
export function cn(...names: ClassValue[]): string {
  return twMerge(clsx(names));
}
