// Lists reload on every keystroke, and answers can come back out of order: a slow search for "a"
// must not replace the rows of the quicker search for "as" that followed it.

import { useState } from "react";

export interface LatestGate {
  /** Starts a request; the answered function says whether it is still the newest one. */
  begin(): () => boolean;
}

export function createLatestGate(): LatestGate {
  let newest = 0;
  return {
    begin() {
      const ticket = ++newest;
      return () => ticket === newest;
    },
  };
}

/** One gate for the life of the component. */
export function useLatestGate(): LatestGate {
  const [gate] = useState(createLatestGate);
  return gate;
}
