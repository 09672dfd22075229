/*
 * Holds two JavaScript sources as string literals and adds them to a view's content manager. Both
 * scripts reach native code through the bridge object on the window and do nothing in a document
 * that lacks it.
 */
#include "shell/plugin_scripts.h"

#include "shell/glib_handles.h"

namespace orvelline::shell {

// An undefined text becomes an empty message, while null becomes the word "null". Failed requests
// are caught in both functions, so the page never gets an unhandled rejection from them.
const char* dialog_plugin_script() {
  return R"js((() => {
  "use strict";
  const bridge = window.__ORVELLINE__;
  if (!bridge) return;
  const message = (text, buttons) =>
    bridge.invoke("plugin:dialog|message", {
      message: text === undefined ? "" : String(text),
      buttons,
    });
  window.alert = (text) => {
    message(text, "Ok").catch(() => undefined);
  };
  window.confirm = (text) =>
    message(text, "OkCancel").then(
      (answer) => answer === "Ok",
      () => false,
    );
})();
)js";
}

// The listener sits on the window in the bubbling phase, so the page's own handlers normally run
// first and can cancel the click. A click on a text node starts from its parent element, and an
// SVG link keeps its href and target in baseVal. Relative addresses resolve against the document's
// base, so "help.html" in an app page keeps the app scheme and is not handed over.
const char* opener_plugin_script() {
  return R"js((() => {
  "use strict";
  const bridge = window.__ORVELLINE__;
  if (!bridge) return;
  const handedToSystem = ["http:", "https:", "mailto:", "tel:"];
  window.addEventListener("click", (event) => {
    if (event.defaultPrevented || event.button !== 0 || event.metaKey || event.altKey) return;
    const start = event.target instanceof Element ? event.target : event.target && event.target.parentElement;
    const link = start ? start.closest("a") : null;
    if (!link) return;
    const href = typeof link.href === "string" ? link.href : link.href && link.href.baseVal;
    if (!href) return;
    const target = typeof link.target === "string" ? link.target : link.target && link.target.baseVal;
    if (target !== "_blank" && !event.ctrlKey && !event.shiftKey) return;
    let address;
    try {
      address = new URL(href, document.baseURI);
    } catch {
      return;
    }
    if (!handedToSystem.includes(address.protocol)) return;
    event.preventDefault();
    bridge.invoke("plugin:opener|open_url", { url: address.href }).catch(() => undefined);
  });
})();
)js";
}

void add_plugin_scripts(WebKitUserContentManager* manager) {
  for (const char* source : {dialog_plugin_script(), opener_plugin_script()}) {
    // Injected at document start so the replacements exist before page scripts run, and in the top
    // frame only: documents in subframes keep WebKit's own alert and confirm.
    UserScriptPtr script(webkit_user_script_new(source, WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                                WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START,
                                                nullptr, nullptr));
    webkit_user_content_manager_add_script(manager, script.get());
  }
}

}  // namespace orvelline::shell
