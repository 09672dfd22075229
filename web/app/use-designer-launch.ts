import { useCallback, useState } from "react";
import type { SalesDocument } from "../model/sales-document";
import type { AppRoute } from "./routes";

export interface DesignerLaunch {
  /** The template the studio asked to customise; the designer opens its editor on it. */
  templateId?: string;
  /** The studio's bill at that moment: the designer's "My Last Invoice" sample, and where back leads. */
  document?: SalesDocument;
  /** Changes on every opening, so each one gets a fresh designer. */
  launchKey: number;
}

/**
 * How the shell opens the Bill Designer: from the sidebar with nothing, or from the studio on the
 * bill's template. Back from an editor the studio opened returns to that bill in the studio.
 */
export function useDesignerLaunch(
  navigate: (route: AppRoute) => void,
  openDocument: (document: SalesDocument) => void,
) {
  const [launch, setLaunch] = useState<DesignerLaunch>({ launchKey: 0 });

  const openDesigner = useCallback(
    (templateId?: string, document?: SalesDocument) => {
      setLaunch((current) => ({ templateId, document, launchKey: current.launchKey + 1 }));
      navigate("templates");
    },
    [navigate],
  );

  const backToStudio = useCallback(() => {
    const { document } = launch;
    setLaunch((current) => ({ launchKey: current.launchKey + 1 }));
    if (document) openDocument(document);
    else navigate("create");
  }, [launch, navigate, openDocument]);

  return { launch, openDesigner, backToStudio };
}
