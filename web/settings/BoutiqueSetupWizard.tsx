import { Check, X } from "lucide-react";
import { useCallback, useEffect, useRef, useState } from "react";
import { createPortal } from "react-dom";
import { RecoveryCodeDialog } from "../access/RecoveryCodeDialog";
import { DocumentRepository } from "../data/document-repository";
import { getDriver } from "../data/get-driver";
import { SETTING_KEYS } from "../data/setting-keys";
import { SettingsRepository } from "../data/settings-repository";
import { getPack, type CountryPack } from "../engine/packs";
import { useConfirm } from "../shell/feedback/ConfirmProvider";
import { useToast } from "../shell/feedback/ToastProvider";
import { Button } from "../shell/ui/Button";
import { cn } from "../shell/ui/class-names";
import type { BoutiqueProfile } from "../model/boutique-profile";
import { completeSetupWizard, SetupRefusal, type SetupOutcome } from "./complete-setup";
import { BillingStep, BrandingStep, SecurityStep } from "./SetupWizardBrandSteps";
import { IdentityStep, RegionStep, TaxStep } from "./SetupWizardRegionSteps";
import {
  applyPackChoice,
  buildWizardProfile,
  draftOf,
  invoiceSeriesPrefix,
  initialWizardValues,
  resumeDraft,
  SETUP_WIZARD_STEPS,
  stepProblem,
  WIZARD_STEP_COUNT,
  type WizardValues,
} from "./setup-wizard-values";
import { readOnboardingDraft } from "./shop-settings";
import { errorText } from "../model/error-text";

export interface BoutiqueSetupWizardProps {
  isOpen: boolean;
  onComplete: (profile: BoutiqueProfile, loadSampleData: boolean) => void;
  defaultProfile: BoutiqueProfile;
  onClose: () => void;
  /** False on a first run: the shop must be set up before anything else. */
  isDismissible: boolean;
  onOpenRateEditor: () => void;
}

const RATE_EDITOR_DELAY_MS = 300;

/** The six-step dialog that sets a shop up, or (re-run) changes its region, tax and branding. */
export function BoutiqueSetupWizard(props: BoutiqueSetupWizardProps) {
  if (!props.isOpen) return null;
  return createPortal(<OpenSetupWizard {...props} />, document.body);
}

function OpenSetupWizard({
  onComplete,
  defaultProfile,
  onClose,
  isDismissible,
  onOpenRateEditor,
}: BoutiqueSetupWizardProps) {
  const firstRun = !isDismissible;
  const toast = useToast();
  const confirm = useConfirm();
  const [values, setValues] = useState<WizardValues>(() => initialWizardValues(defaultProfile, firstRun));
  const [step, setStep] = useState(1);
  const [pin, setPin] = useState("");
  const [pinConfirm, setPinConfirm] = useState("");
  const [pinMessage, setPinMessage] = useState<string | null>(null);
  const [loadSampleData, setLoadSampleData] = useState(false);
  const [saving, setSaving] = useState(false);
  const [finished, setFinished] = useState<SetupOutcome | null>(null);
  const pack = getPack(values.packCode);

  const update = useCallback(
    (patch: Partial<WizardValues>) => setValues((now) => ({ ...now, ...patch })),
    [],
  );

  useEffect(() => {
    if (!firstRun) return;
    let current = true;
    (async () => {
      const draft = await readOnboardingDraft(new SettingsRepository(await getDriver()));
      if (!current) return;
      const resumed = resumeDraft(initialWizardValues(defaultProfile, true), draft);
      setValues(resumed.values);
      setStep(resumed.step);
    })().catch((error) => console.error("Failed to read the set-up draft:", error));
    return () => {
      current = false;
    };
    // The draft is read once, when the wizard opens.
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, []);

  const choosePack = async (next: CountryPack) => {
    if (next.code === pack.code) return;
    if (!firstRun) {
      const driver = await getDriver();
      const { total } = await new DocumentRepository(driver).list({ limit: 1 });
      if (total > 0) {
        const proceed = await confirm({
          title: "Change Region / Country?",
          body: "Changing country does not alter existing invoices, but new invoices will use the new tax rules.",
          confirmLabel: "Proceed",
          tone: "danger",
        });
        if (!proceed) return;
      }
    }
    setValues((now) => applyPackChoice(now, next));
  };

  const goForward = async () => {
    const problem = stepProblem(step, values, pack);
    if (problem) return toast(problem);
    try {
      await new SettingsRepository(await getDriver()).set(
        SETTING_KEYS.onboardingDraft,
        draftOf(values, step + 1),
      );
    } catch (error) {
      // The draft only spares retyping; the wizard goes on without it.
      console.error("Failed to save the set-up draft:", error);
    }
    setStep(step + 1);
  };

  const handOver = (outcome: SetupOutcome) => {
    toast("Boutique profile configured successfully!");
    onComplete(outcome.profile, loadSampleData);
    if (firstRun) window.setTimeout(onOpenRateEditor, RATE_EDITOR_DELAY_MS);
  };

  const finish = async () => {
    if (saving) return;
    setPinMessage(null);
    setSaving(true);
    try {
      const outcome = await completeSetupWizard(
        {
          profile: buildWizardProfile(values, defaultProfile),
          pin,
          pinConfirm,
          billStyle: values.billStyle,
          rerun: !firstRun,
          invoiceSeriesPrefix: invoiceSeriesPrefix(values, defaultProfile, firstRun),
        },
        { driver: await getDriver(), now: new Date() },
      );
      if (outcome.recoveryCode) setFinished(outcome);
      else handOver(outcome);
    } catch (error) {
      if (error instanceof SetupRefusal) setPinMessage(error.message);
      else toast(`Failed to save settings: ${errorText(error)}`);
    } finally {
      setSaving(false);
    }
  };

  const advance = () => void (step === WIZARD_STEP_COUNT ? finish() : goForward());
  const latestAdvance = useRef(advance);
  useEffect(() => {
    latestAdvance.current = advance;
  });
  useEffect(() => {
    const onKey = (event: KeyboardEvent) => {
      if (event.key === "Enter" && (event.ctrlKey || event.metaKey)) {
        event.preventDefault();
        latestAdvance.current();
      } else if (event.key === "Escape" && isDismissible) {
        onClose();
      }
    };
    window.addEventListener("keydown", onKey);
    return () => window.removeEventListener("keydown", onKey);
  }, [isDismissible, onClose]);

  if (finished?.recoveryCode) {
    return (
      <RecoveryCodeDialog isOpen recoveryCode={finished.recoveryCode} onConfirm={() => handOver(finished)} />
    );
  }

  return (
    <div
      className="fixed inset-0 z-[150] flex items-center justify-center bg-black/45 p-4"
      onMouseDown={(event) => {
        if (isDismissible && event.target === event.currentTarget) onClose();
      }}
    >
      <div
        role="dialog"
        aria-modal="true"
        aria-label={firstRun ? "Orvelline Setup" : "Boutique Profile"}
        className="flex h-[88vh] min-h-[560px] w-[920px] max-w-full overflow-hidden rounded-2xl bg-white shadow-2xl"
      >
        <WizardSideColumn
          step={step}
          firstRun={firstRun}
          pack={pack}
          onGoTo={setStep}
          onExit={isDismissible ? onClose : undefined}
        />
        <div className="flex min-w-0 flex-1 flex-col">
          <header className="flex items-start justify-between border-b border-line px-6 py-4">
            <div>
              <h2 className="font-serif text-[19px] font-semibold">{SETUP_WIZARD_STEPS[step - 1]}</h2>
              <p className="text-[11.5px] text-muted">
                Step {step} of 6 · Configure regional tax, weights, and boutique identity
              </p>
            </div>
            {isDismissible && (
              <Button
                variant="ghost"
                size="sm"
                onClick={onClose}
                title="Exit wizard and return to Settings (Esc)"
              >
                <X size={14} aria-hidden /> Exit Wizard
              </Button>
            )}
          </header>
          <div className="min-h-0 flex-1 overflow-auto px-6 py-5">
            {step === 1 && <RegionStep values={values} onChoosePack={(next) => void choosePack(next)} />}
            {step === 2 && <IdentityStep values={values} update={update} />}
            {step === 3 && <TaxStep values={values} update={update} />}
            {step === 4 && <BrandingStep values={values} update={update} />}
            {step === 5 && <BillingStep values={values} update={update} />}
            {step === 6 && (
              <SecurityStep
                values={values}
                pin={pin}
                pinConfirm={pinConfirm}
                onPinChange={(nextPin, nextConfirm) => {
                  setPin(nextPin);
                  setPinConfirm(nextConfirm);
                }}
                pinMessage={pinMessage}
                firstRun={firstRun}
                loadSampleData={loadSampleData}
                onLoadSampleDataChange={setLoadSampleData}
              />
            )}
          </div>
          <footer className="flex items-center justify-between border-t border-line px-6 py-3">
            <div className="flex gap-2">
              {step > 1 && (
                <Button variant="secondary" onClick={() => setStep(step - 1)}>
                  Back
                </Button>
              )}
              {step === 1 && isDismissible && (
                <Button variant="secondary" onClick={onClose}>
                  Back to Settings
                </Button>
              )}
              {step > 1 && isDismissible && (
                <Button variant="ghost" onClick={onClose}>
                  Cancel &amp; Exit
                </Button>
              )}
            </div>
            {step < WIZARD_STEP_COUNT ? (
              <Button onClick={advance}>Continue</Button>
            ) : (
              <Button onClick={advance} loading={saving} disabled={saving}>
                {saving ? "Saving..." : firstRun ? "Start Billing" : "Save Changes"}
              </Button>
            )}
          </footer>
        </div>
      </div>
    </div>
  );
}

interface WizardSideColumnProps {
  step: number;
  firstRun: boolean;
  pack: CountryPack;
  onGoTo: (step: number) => void;
  onExit?: () => void;
}

function WizardSideColumn({ step, firstRun, pack, onGoTo, onExit }: WizardSideColumnProps) {
  return (
    <aside className="flex w-[260px] shrink-0 flex-col bg-ink p-5 text-white">
      <div className="flex items-center gap-2">
        <img src="/logo.png" alt="" className="size-8" />
        <div>
          <p className="font-serif text-[15px]">{firstRun ? "Orvelline Setup" : "Boutique Profile"}</p>
          <p className="text-[11px] text-white/60">Fine Jewellery POS</p>
        </div>
      </div>
      <ol aria-label="Set-up steps" className="mt-6 space-y-1">
        {SETUP_WIZARD_STEPS.map((label, index) => {
          const number = index + 1;
          const reachable = !firstRun || number < step;
          return (
            <li key={label}>
              <button
                type="button"
                disabled={!reachable && number !== step}
                aria-current={number === step ? "step" : undefined}
                onClick={() => reachable && onGoTo(number)}
                className={cn(
                  "flex w-full items-center gap-2 rounded-md px-2 py-1.5 text-start text-[12.5px]",
                  number === step && "bg-white/10 font-semibold text-gold",
                  number > step && "opacity-50",
                )}
              >
                <span className="flex size-5 items-center justify-center rounded-full border border-white/30 text-[10.5px]">
                  {number < step ? <Check size={11} aria-hidden /> : number}
                </span>
                {label}
              </button>
            </li>
          );
        })}
      </ol>
      <div className="mt-auto text-[11.5px]">
        <p className="font-mono text-white/60">Country Pack: [{pack.code}]</p>
        <p>
          {pack.name} · {pack.tax.name}
        </p>
        {onExit && (
          <button
            type="button"
            onClick={onExit}
            title="Return to Settings"
            className="mt-3 text-white/70 underline"
          >
            Exit
          </button>
        )}
      </div>
    </aside>
  );
}
