// The desktop host's platform doors as typed functions. Each rejects with the host's plain error
// text, and without the host (the browser preview) with "The desktop host is not present ...".

export * as app from "./app";
export * as dialog from "./dialog";
export * as downloads from "./downloads";
export * as fs from "./fs";
export * as opener from "./opener";
export * as path from "./path";
// `program` rather than `process`, which would hide the script runtime's own global.
export * as program from "./process";
export { launchInstaller, printWebview } from "./host-commands";
