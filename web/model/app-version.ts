// The program's version has one source, the package manifest; the bundle keeps only this field.
export { version as APP_VERSION } from "../../package.json";
