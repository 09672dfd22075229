import { useEffect, type RefObject } from "react";

/** While `active`, a mouse press outside `holder` calls `onOutside`: how an open menu closes. */
export function usePressOutside(
  holder: RefObject<HTMLElement | null>,
  active: boolean,
  onOutside: () => void,
): void {
  useEffect(() => {
    if (!active) return;
    const onPress = (event: MouseEvent) => {
      if (!holder.current?.contains(event.target as Node)) onOutside();
    };
    document.addEventListener("mousedown", onPress);
    return () => document.removeEventListener("mousedown", onPress);
  }, [holder, active, onOutside]);
}
