import { useState } from "react";
import { today } from "../engine/dates";
import type { BoutiqueProfile } from "../model/boutique-profile";
import { Modal } from "../shell/feedback/Modal";
import { useToast } from "../shell/feedback/ToastProvider";
import { Button } from "../shell/ui/Button";
import { type Appraisal, type AppraisedLine, appraisalPrefill, appraisalRefusal } from "./appraisal";
import { AppraisalCertificate } from "./AppraisalCertificate";
import { AppraisalFields } from "./AppraisalFields";
import { APPRAISAL_FAILURE, type IssuedAppraisal, issueAppraisal } from "./issue-appraisal";
import { piecePhotoDataUrl } from "./piece-photo";
import { PrintSheet, printCurrentPage, sheetPaper } from "./print-sheet";
import { useSingleFlight } from "./use-single-flight";
import { shopCurrency } from "../model/boutique-profile";

export interface AppraisalDialogProps {
  isOpen: boolean;
  onClose: () => void;
  /** The bill line being valued; absent when opened from the command palette. */
  item?: AppraisedLine | null;
  profile: BoutiqueProfile;
  customerName?: string;
  customerPhone?: string;
  currency?: string;
}

/** Prepares and issues a numbered, locked valuation certificate; each opening starts afresh. */
export function AppraisalDialog(props: AppraisalDialogProps) {
  if (!props.isOpen) return null;
  return <OpenAppraisalDialog {...props} />;
}

function OpenAppraisalDialog({
  onClose,
  item,
  profile,
  customerName,
  customerPhone,
  currency: given,
}: AppraisalDialogProps) {
  const toast = useToast();
  const currency = given || shopCurrency(profile);
  const [appraisal, setAppraisal] = useState<Appraisal>(() => appraisalPrefill(item, profile, today()));
  const [issued, setIssued] = useState<IssuedAppraisal | null>(null);
  const { busy, run } = useSingleFlight();
  const paper = sheetPaper(profile.paperSize);

  const change = (patch: Partial<Appraisal>) => setAppraisal((current) => ({ ...current, ...patch }));
  const takePhoto = (file: File) =>
    piecePhotoDataUrl(file).then(
      (photoUrl) => change({ photoUrl }),
      (error: unknown) => console.warn("The photo could not be read:", error),
    );

  const issue = () =>
    run(async () => {
      try {
        const result = await issueAppraisal(appraisal, { currency });
        setIssued(result);
        toast(`Appraisal certificate issued: ${result.number}`);
      } catch (error) {
        toast(error instanceof Error && error.message ? error.message : APPRAISAL_FAILURE);
      }
    });

  const certificate = issued && (
    <AppraisalCertificate
      appraisalNumber={issued.number}
      appraisal={issued.appraisal}
      customer={{ name: customerName || "Valued Client", phone: customerPhone }}
      business={profile}
      currency={currency}
      paperSize={paper}
    />
  );

  if (issued) {
    return (
      <Modal
        isOpen
        onClose={onClose}
        size="lg"
        className="max-w-[900px]!"
        title="Valuation Certificate Issued"
        footer={
          <>
            <Button variant="secondary" onClick={() => void printCurrentPage()}>
              Print Certificate
            </Button>
            <Button onClick={onClose}>Done</Button>
          </>
        }
      >
        <p className="mb-3 font-semibold text-success-bright">Certificate #{issued.number} Locked</p>
        <div className="max-h-[60vh] overflow-auto rounded-lg bg-line-soft p-4">{certificate}</div>
        <PrintSheet paper={paper}>{certificate}</PrintSheet>
      </Modal>
    );
  }

  const blocked = appraisalRefusal(appraisal) !== null;
  return (
    <Modal
      isOpen
      onClose={onClose}
      size="lg"
      title="Create Valuation & Appraisal Certificate"
      description="Legal fine jewellery valuation certificate with appraisal number series (AP-)."
      footer={
        <>
          <Button variant="secondary" onClick={onClose}>
            Cancel
          </Button>
          <Button variant="accent" disabled={busy || blocked} onClick={() => void issue()}>
            {busy ? "Issuing..." : "Issue & Lock Certificate"}
          </Button>
        </>
      }
    >
      <AppraisalFields
        appraisal={appraisal}
        currency={currency}
        onChange={change}
        onPhoto={(file) => void takePhoto(file)}
      />
    </Modal>
  );
}
