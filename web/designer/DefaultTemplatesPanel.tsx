import { useEffect, useId, useMemo, useState, type ReactNode } from "react";
import type { TemplateDocType } from "../model/template-definition";
import { DEFAULT_TEMPLATE_IDS } from "../print/builtin-templates";
import { useToast } from "../shell/feedback/ToastProvider";
import { Toggle } from "../shell/ui/Toggle";
import { cn } from "../shell/ui/class-names";
import { inputClasses } from "../shell/ui/form-look";
import {
  DOC_TYPE_ROWS,
  NO_TEMPLATE_RULES,
  defaultOptions,
  defaultRefusal,
  selectedDefault,
  type TemplateDefaults,
  type TemplateRuleKey,
  type TemplateRules,
} from "./default-templates";
import type { DefaultTemplatesPanelProps } from "./editor/editor-contract";
import { docTypeText } from "./gallery/gallery-rules";
import { TemplateOperations } from "./template-operations";

const RULE_ROWS: ReadonlyArray<{ key: TemplateRuleKey; label: string; hint: string }> = [
  {
    key: "b2b",
    label: "B2B Customers (With GSTIN)",
    hint: "Use a detailed B2B template when customer GSTIN is present",
  },
  {
    key: "b2c",
    label: "Retail Shoppers (B2C)",
    hint: "Use a simplified or compact template for retail Walk-ins",
  },
];

const selectClasses = cn(inputClasses, "py-1.5 text-[12.5px]");

function failureText(error: unknown): string {
  return error instanceof Error && error.message
    ? `Error: ${error.message}`
    : "Could not save default template.";
}

/** Which template each kind of document prints with, and the automatic B2B/retail choice. */
export function DefaultTemplatesPanel({ allTemplates, activePack }: DefaultTemplatesPanelProps) {
  const toast = useToast();
  const operations = useMemo(() => new TemplateOperations(), []);
  const [defaults, setDefaults] = useState<TemplateDefaults>({ ...DEFAULT_TEMPLATE_IDS });
  const [rules, setRules] = useState<TemplateRules>({ ...NO_TEMPLATE_RULES });
  const [refusals, setRefusals] = useState<Partial<Record<TemplateDocType, string>>>({});

  useEffect(() => {
    let live = true;
    Promise.all([operations.loadDefaults(), operations.loadRules()])
      .then(([storedDefaults, storedRules]) => {
        if (!live) return;
        setDefaults(storedDefaults);
        setRules(storedRules);
      })
      .catch((error: unknown) => console.error("Failed to load templates from repository:", error));
    return () => {
      live = false;
    };
  }, [operations]);

  const chooseDefault = async (docType: TemplateDocType, id: string) => {
    const def = allTemplates.find((entry) => entry.id === id);
    if (!def) return;
    const refusal = defaultRefusal(def, docType, activePack);
    setRefusals((shown) => ({ ...shown, [docType]: refusal ?? undefined }));
    if (refusal) {
      toast(`Template Not GST-Compliant: ${refusal}`);
      return;
    }
    try {
      const next = { ...defaults, [docType]: id };
      await operations.storeDefaults(next);
      setDefaults(next);
      toast(`Set "${def.name}" as default for ${docTypeText(docType)}.`);
    } catch (error) {
      toast(failureText(error));
    }
  };

  const changeRule = async (key: TemplateRuleKey, id: string | null) => {
    const next = { ...rules, [key]: id };
    try {
      await operations.setRules(next);
      setRules(next);
    } catch (error) {
      toast(failureText(error));
    }
  };

  return (
    <div className="space-y-6 p-4">
      <PanelSection
        title="Default Document Templates"
        hint="Select the active template assigned to each document type."
      >
        {DOC_TYPE_ROWS.map(({ docType, label }) => {
          const options = defaultOptions(allTemplates, docType, activePack);
          const refusal = refusals[docType];
          return (
            <label key={docType} className="block text-[12px] font-semibold text-ink">
              {label}
              <select
                value={selectedDefault(defaults, docType, options)}
                onChange={(event) => void chooseDefault(docType, event.target.value)}
                aria-invalid={refusal ? true : undefined}
                className={cn(selectClasses, refusal && "border-danger")}
              >
                {options.map((def) => (
                  <option key={def.id} value={def.id}>
                    {def.name} ({def.page?.size})
                  </option>
                ))}
              </select>
              {refusal && <span className="mt-1 block text-[11.5px] font-normal text-danger">{refusal}</span>}
            </label>
          );
        })}
      </PanelSection>

      <PanelSection
        title="Automatic Choice Rules"
        hint="Automatically switch templates when a customer has a registered GSTIN vs. retail shopper."
      >
        {RULE_ROWS.map(({ key, label, hint }) => {
          const id = rules[key];
          return (
            <div key={key} className="space-y-1.5 rounded-lg border border-line p-3">
              <Toggle
                checked={id !== null}
                label={label}
                onChange={(on) => void changeRule(key, on ? (id ?? defaults.invoice) : null)}
              />
              <p className="text-[11px] text-muted-3">{hint}</p>
              {id !== null && (
                <select
                  aria-label={`${label} template`}
                  value={id}
                  onChange={(event) => void changeRule(key, event.target.value)}
                  className={selectClasses}
                >
                  {allTemplates.map((def) => (
                    <option key={def.id} value={def.id}>
                      {def.name}
                    </option>
                  ))}
                </select>
              )}
            </div>
          );
        })}
      </PanelSection>
    </div>
  );
}

function PanelSection({ title, hint, children }: { title: string; hint: string; children: ReactNode }) {
  const titleId = useId();
  return (
    <section aria-labelledby={titleId} className="space-y-3">
      <header>
        <h3 id={titleId} className="text-[13px] font-bold text-ink">
          {title}
        </h3>
        <p className="text-[11.5px] text-muted">{hint}</p>
      </header>
      {children}
    </section>
  );
}
