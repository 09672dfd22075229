import { useEffect, useRef } from "react";
import { cancelsDefault, isTypingTarget, matchShortcut, type ShortcutAction } from "../shell/shortcuts";

/** One key-down listener on the window for the page-wide shortcuts. */
export function useGlobalShortcuts(onShortcut: (action: ShortcutAction) => void): void {
  const handler = useRef(onShortcut);
  useEffect(() => {
    handler.current = onShortcut;
  });

  useEffect(() => {
    const onKeyDown = (event: KeyboardEvent) => {
      const action = matchShortcut(event, isTypingTarget(document.activeElement));
      if (!action) return;
      if (cancelsDefault(action)) event.preventDefault();
      handler.current(action);
    };
    window.addEventListener("keydown", onKeyDown);
    return () => window.removeEventListener("keydown", onKeyDown);
  }, []);
}
