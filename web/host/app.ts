// What the host says about the program and its window (the app and window groups).

import { invokeHost } from "./bridge";

export const getName = () => invokeHost<string>("plugin:app|name");
export const getVersion = () => invokeHost<string>("plugin:app|version");
export const getIdentifier = () => invokeHost<string>("plugin:app|identifier");
/** The web view's engine and version, as "WebKitGTK 2.50.6". */
export const getFrameworkVersion = () => invokeHost<string>("plugin:app|framework_version");
export const getWindowTitle = () => invokeHost<string>("plugin:window|title");
