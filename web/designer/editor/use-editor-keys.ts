import { useEffect, useRef } from "react";
import { isTypingTarget } from "../../shell/shortcuts";
import { type EditorKeyAction, matchEditorKey } from "./editor-keys";

/**
 * The designer's keys, window-wide while the editor is shown. The listener runs in the capture
 * phase so the designer's own "?" sheet opens in place of the page-wide one.
 */
export function useEditorKeys(onAction: (action: EditorKeyAction) => void, enabled: boolean): void {
  const handler = useRef(onAction);
  const active = useRef(enabled);
  useEffect(() => {
    handler.current = onAction;
    active.current = enabled;
  });

  useEffect(() => {
    const onKeyDown = (event: KeyboardEvent) => {
      if (!active.current) return;
      const action = matchEditorKey(event, isTypingTarget(document.activeElement));
      if (!action) return;
      if (action !== "clearSelection") event.preventDefault();
      if (action === "showShortcuts") event.stopPropagation();
      handler.current(action);
    };
    window.addEventListener("keydown", onKeyDown, true);
    return () => window.removeEventListener("keydown", onKeyDown, true);
  }, []);
}
