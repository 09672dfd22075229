// Page tests run beside builds and other suites on a shared machine: a PIN hash or a first render
// can take seconds there. Waits for what the page shows get a limit that holds under that load;
// they still end as soon as the text appears.
import { configure } from "@testing-library/dom";

configure({ asyncUtilTimeout: 20_000 });
