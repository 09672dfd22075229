import { useLayoutEffect, useRef, useState, type ReactNode } from "react";
import { createPortal } from "react-dom";
import { isTypingTarget } from "../shell/shortcuts";

export interface LockedLayerProps {
  children: ReactNode;
  /** Every key pressed while the layer is up, except typing into a field of the layer itself. */
  onKeyDown?: (event: KeyboardEvent) => void;
}

const KEY_EVENTS = ["keydown", "keypress", "keyup"] as const;

/**
 * A full-window layer that really locks: it sits above the shell and its dialogs (only toasts
 * show above it), everything else in the page is made inert so neither the mouse nor Tab can reach
 * it, and no key reaches the page's own listeners (global shortcuts, scanners, open dialogs).
 */
export function LockedLayer({ children, onKeyDown }: LockedLayerProps) {
  const [host] = useState(() => {
    const element = document.createElement("div");
    element.dataset.lockLayer = "";
    element.style.cssText = "position:fixed;inset:0;z-index:110;";
    return element;
  });
  const keyHandler = useRef(onKeyDown);
  useLayoutEffect(() => {
    keyHandler.current = onKeyDown;
  });

  useLayoutEffect(() => {
    document.body.appendChild(host);
    const madeInert = new Set<Element>();
    const makeInert = (element: Element) => {
      if (element === host || element.hasAttribute("inert")) return;
      element.setAttribute("inert", "");
      madeInert.add(element);
    };
    Array.from(document.body.children).forEach(makeInert);
    // Dialogs opened behind the lock (a confirmation raised by a timer) are inert too.
    const observer = new MutationObserver((records) => {
      for (const record of records)
        record.addedNodes.forEach((node) => node instanceof Element && makeInert(node));
    });
    observer.observe(document.body, { childList: true });

    const onWindowKey = (event: KeyboardEvent) => {
      const target = event.target instanceof Node ? event.target : null;
      // Typing in the layer's own fields reaches them; the host stops it from going further.
      if (target && host.contains(target) && isTypingTarget(target)) return;
      event.stopImmediatePropagation();
      if (event.type === "keydown") keyHandler.current?.(event);
    };
    const stopAtHost = (event: Event) => event.stopPropagation();
    for (const name of KEY_EVENTS) {
      window.addEventListener(name, onWindowKey, true);
      host.addEventListener(name, stopAtHost);
    }
    return () => {
      observer.disconnect();
      for (const name of KEY_EVENTS) {
        window.removeEventListener(name, onWindowKey, true);
        host.removeEventListener(name, stopAtHost);
      }
      madeInert.forEach((element) => element.removeAttribute("inert"));
      host.remove();
    };
  }, [host]);

  return createPortal(children, host);
}
