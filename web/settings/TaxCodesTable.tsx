import { Plus } from "lucide-react";
import { errorText } from "../model/error-text";
import { useState } from "react";
import { defaultTaxCode } from "../engine/packs";
import { useToast } from "../shell/feedback/ToastProvider";
import { Button } from "../shell/ui/Button";
import { ChoiceField, Section, TextField } from "./FormFields";
import { newTaxCode, TAX_TREATMENTS, typedRate, type NewTaxCodeForm } from "./tax-codes";
import type { SettingsDraft } from "./use-settings-draft";

const EMPTY_FORM: NewTaxCodeForm = { code: "", name: "", rate: "0", treatment: "standard" };

/** The pack's codes and the user's own, with editable rates and the form for a new code. */
export function TaxCodesTable({ draft }: { draft: SettingsDraft }) {
  const toast = useToast();
  const [adding, setAdding] = useState(false);
  const [form, setForm] = useState<NewTaxCodeForm>(EMPTY_FORM);
  const defaultId = defaultTaxCode(draft.pack)?.id;

  const changeRate = (codeId: string, index: number, text: string) =>
    draft.setTaxCodes(
      draft.taxCodes.map((code) =>
        code.id !== codeId
          ? code
          : {
              ...code,
              components: code.components.map((component, at) =>
                at === index ? { ...component, rate: typedRate(text) } : component,
              ),
            },
      ),
    );

  const saveCode = async () => {
    const code = newTaxCode(form);
    if ("error" in code) return toast(code.error);
    try {
      await draft.storeUserTaxCodes([...draft.taxCodes, code]);
      setForm({ ...EMPTY_FORM, treatment: form.treatment });
      setAdding(false);
      toast("Custom tax code added successfully.");
    } catch (error) {
      toast(`Failed to save settings: ${errorText(error)}`);
    }
  };

  return (
    <Section title="Tax Codes">
      <table className="w-full text-[12.5px]">
        <thead className="text-start text-[11px] text-muted uppercase">
          <tr>
            <th className="py-1 text-start">Code</th>
            <th className="text-start">Name</th>
            <th className="text-start">Components &amp; Rate %</th>
            <th className="text-start">Treatment</th>
            <th className="text-start">Default</th>
          </tr>
        </thead>
        <tbody>
          {draft.taxCodes.map((code) => (
            <tr key={code.id} className="border-t border-line">
              <td className="py-1.5 font-mono">{code.id}</td>
              <td>{code.label}</td>
              <td className="space-x-2">
                {code.components.length === 0
                  ? "0%"
                  : code.components.map((component, index) => (
                      <label key={`${component.name}-${index}`} className="inline-flex items-center gap-1">
                        {component.name}
                        <input
                          type="number"
                          step={0.01}
                          aria-label={`${code.id} ${component.name} rate %`}
                          value={component.rate}
                          onChange={(event) => changeRate(code.id, index, event.target.value)}
                          className="w-16 rounded border border-line-strong px-1.5 py-0.5 text-end"
                        />
                        %
                      </label>
                    ))}
              </td>
              <td>{code.treatment || "standard"}</td>
              <td>
                {code.id === defaultId ? (
                  <span className="rounded bg-gold-wash px-1.5 font-semibold">Default</span>
                ) : (
                  "—"
                )}
              </td>
            </tr>
          ))}
        </tbody>
      </table>
      {adding ? (
        <div role="group" aria-label="New Tax Code" className="space-y-3 rounded-lg border border-line p-3">
          <p className="text-[12.5px] font-semibold">New Tax Code</p>
          <div className="grid grid-cols-4 gap-2">
            <TextField
              label="Code"
              placeholder="Code (e.g. LUXURY)"
              value={form.code}
              onChange={(code) => setForm({ ...form, code })}
              inputClassName="uppercase"
            />
            <TextField
              label="Display Name"
              value={form.name}
              onChange={(name) => setForm({ ...form, name })}
            />
            <TextField label="Tax Rate %" value={form.rate} onChange={(rate) => setForm({ ...form, rate })} />
            <ChoiceField
              label="Treatment"
              value={form.treatment}
              onChange={(treatment) => setForm({ ...form, treatment })}
              options={TAX_TREATMENTS}
            />
          </div>
          <div className="flex justify-end gap-2">
            <Button variant="secondary" onClick={() => setAdding(false)}>
              Cancel
            </Button>
            <Button onClick={() => void saveCode()}>Save Tax Code</Button>
          </div>
        </div>
      ) : (
        <Button variant="secondary" onClick={() => setAdding(true)}>
          <Plus size={14} aria-hidden /> Add Custom Code
        </Button>
      )}
    </Section>
  );
}
