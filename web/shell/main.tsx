import { StrictMode } from "react";
import { createRoot } from "react-dom/client";
import { App } from "./App";

// The web view's own context menu has nothing for a shop's staff.
document.addEventListener("contextmenu", (event) => event.preventDefault());

const root = document.getElementById("root");
if (!root) throw new Error("The host page has no #root element");
createRoot(root).render(
  <StrictMode>
    <App />
  </StrictMode>,
);
