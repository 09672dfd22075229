import { StrictMode } from "react";
import { createRoot } from "react-dom/client";
import { App } from "./App";
import { ConfirmProvider } from "../shell/feedback/ConfirmProvider";
import { ErrorBoundary } from "../shell/feedback/ErrorBoundary";
import { ToastProvider } from "../shell/feedback/ToastProvider";
import "../shell/fonts";

// The web view's own context menu has nothing for a shop's staff.
document.addEventListener("contextmenu", (event) => event.preventDefault());

const root = document.getElementById("root");
if (!root) throw new Error("The host page has no #root element");
createRoot(root).render(
  <StrictMode>
    <ErrorBoundary>
      <ToastProvider>
        <ConfirmProvider>
          <App />
        </ConfirmProvider>
      </ToastProvider>
    </ErrorBoundary>
  </StrictMode>,
);
