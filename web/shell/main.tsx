import { StrictMode } from "react";
import { createRoot } from "react-dom/client";
import { App } from "./App";
import { ConfirmProvider } from "./feedback/ConfirmProvider";
import { ErrorBoundary } from "./feedback/ErrorBoundary";
import { ToastProvider } from "./feedback/ToastProvider";
import "./fonts";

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
