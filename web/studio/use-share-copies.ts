import { useMemo, useState } from "react";
import { STATUTORY_COPIES } from "../print/copies";

/**
 * The copies the share menu asks the preview to draw before it prints or saves: none marked at
 * first (the bill as it stands), the three statutory copies, or a custom choice.
 */
export function useShareCopies() {
  const [copies, setCopies] = useState<string[]>([]);
  const [allCopies, setAllCopies] = useState(false);
  const drawnCopies = useMemo(() => (allCopies ? [...STATUTORY_COPIES] : copies), [allCopies, copies]);
  return {
    drawnCopies,
    barProps: {
      activeCopies: copies,
      onChangeCopies: setCopies,
      includeAllCopies: allCopies,
      onToggleIncludeAllCopies: setAllCopies,
    },
  };
}
