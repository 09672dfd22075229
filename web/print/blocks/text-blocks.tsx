// The shop's own words on the bill: terms, declaration, notes, free text, custom fields, the
// signature box, the footer, and the plain dividers and spacers between blocks.

import { BilingualLabel } from "../bilingual-label";
import { BlockFrame } from "../block-frame";
import { resolvePlaceholderText } from "../placeholders";
import type { BlockInputs } from "../render-context";
import { resolvePlaceholders } from "../resolve-placeholders";
import { propFlag, propPositive, propString, propText } from "./block-props";
import { headingFont, smallHeading } from "./block-style";

export const DEFAULT_DECLARATION =
  "We declare that this invoice shows the actual price of the goods described and that all particulars are true and correct.";
export const DEFAULT_THANKS = "Thank you for shopping with us";
/** Terms beyond this many lines are left off; a bill is not a contract. */
export const TERMS_LINE_LIMIT = 8;

/** The terms as numbered lines: placeholders filled, blank lines dropped, the first eight kept. */
export function termsLines(text: string | undefined, model: BlockInputs["model"]): string[] {
  if (!text || text.trim() === "") return [];
  return resolvePlaceholderText(text, model)
    .split(/\r?\n/)
    .map((line) => line.trim())
    .filter((line) => line !== "")
    .slice(0, TERMS_LINE_LIMIT);
}

export function TermsBlock({ block, model, theme, ctx }: BlockInputs) {
  const lines = termsLines(propText(block, "text", model.terms), model);
  if (lines.length === 0) return null;
  return (
    <BlockFrame block={block} theme={theme} ctx={ctx}>
      <div style={{ fontSize: "7.5pt", lineHeight: 1.25 }}>
        <div style={smallHeading(theme, { fontSize: "1em" })}>
          <BilingualLabel
            labelKey="termsAndConditions"
            lang={theme.language}
            defaultEn="Terms & Conditions"
          />
        </div>
        <ol style={{ margin: 0, paddingLeft: 12, color: theme.colors.mutedText }}>
          {lines.map((line, i) => (
            <li key={i}>{line}</li>
          ))}
        </ol>
      </div>
    </BlockFrame>
  );
}

export function DeclarationBlock({ block, model, theme, ctx }: BlockInputs) {
  const text = propText(block, "text", DEFAULT_DECLARATION);
  return (
    <BlockFrame block={block} theme={theme} ctx={ctx}>
      <div style={{ fontSize: "7.5pt", color: theme.colors.mutedText, lineHeight: 1.25 }}>
        <div>{resolvePlaceholders(text, model, ctx.isDesignerPreview)}</div>
        {model.flags.compositionDeclaration && (
          <div style={{ fontWeight: 600, color: theme.colors.text }}>
            {model.flags.compositionDeclaration}
          </div>
        )}
      </div>
    </BlockFrame>
  );
}

export function NotesBlock({ block, model, theme, ctx }: BlockInputs) {
  const text = propText(block, "text", model.notes);
  if (!text || text.trim() === "") return null;
  return (
    <BlockFrame block={block} theme={theme} ctx={ctx}>
      <div style={{ fontSize: "8pt" }}>
        <div style={smallHeading(theme, { fontSize: "0.85em" })}>Notes:</div>
        <div style={{ color: theme.colors.text, whiteSpace: "pre-line" }}>
          {resolvePlaceholders(text, model, ctx.isDesignerPreview)}
        </div>
      </div>
    </BlockFrame>
  );
}

export function CustomTextBlock({ block, model, theme, ctx }: BlockInputs) {
  const text = propText(block, "text");
  if (!text || text.trim() === "") return null;
  return (
    <BlockFrame block={block} theme={theme} ctx={ctx}>
      <div style={{ fontSize: "8.5pt", color: theme.colors.text, whiteSpace: "pre-line" }}>
        {resolvePlaceholders(text, model, ctx.isDesignerPreview)}
      </div>
    </BlockFrame>
  );
}

export function CustomFieldsBlock({ block, model, theme, ctx }: BlockInputs) {
  const fields = model.gst?.customFields ?? [];
  if (fields.length === 0) return null;
  return (
    <BlockFrame block={block} theme={theme} ctx={ctx}>
      <div
        style={{
          display: "grid",
          gridTemplateColumns: "repeat(3, minmax(0, 1fr))",
          gap: 8,
          fontSize: "8pt",
        }}
      >
        {fields.map((field, i) => (
          <div key={i} style={{ display: "flex", gap: 4, minWidth: 0 }}>
            <span
              style={{ color: theme.colors.mutedText, fontWeight: 500, whiteSpace: "nowrap" }}
            >{`${field.label}:`}</span>
            <span
              style={{
                color: theme.colors.text,
                fontWeight: 600,
                overflow: "hidden",
                textOverflow: "ellipsis",
                whiteSpace: "nowrap",
              }}
            >
              {field.value}
            </span>
          </div>
        ))}
      </div>
    </BlockFrame>
  );
}

function SignatureLine({
  labelKey,
  text,
  theme,
}: {
  labelKey: string;
  text: string;
  theme: BlockInputs["theme"];
}) {
  return (
    <div style={{ borderTop: `1px solid ${theme.colors.border}`, fontWeight: 600, color: theme.colors.text }}>
      <BilingualLabel labelKey={labelKey} lang={theme.language} defaultEn={text} />
    </div>
  );
}

export function SignatureBlock({ block, model, theme, ctx }: BlockInputs) {
  const business = model.businessBlock;
  const withImages =
    business.printSignatureOnBills !== false && Boolean(business.stampUrl || business.signatureUrl);
  const box = {
    width: "55mm",
    height: "22mm",
    display: "flex",
    flexDirection: "column" as const,
    justifyContent: "space-between",
  };
  return (
    <BlockFrame block={block} theme={theme} ctx={ctx}>
      <div style={{ display: "flex", justifyContent: "space-between", fontSize: "8pt", marginTop: 8 }}>
        {propFlag(block, "showReceiverBox", false) ? (
          <div style={box}>
            <div />
            <SignatureLine labelKey="receiversSignature" text="Receiver's signature" theme={theme} />
          </div>
        ) : (
          <div />
        )}
        <div style={{ ...box, textAlign: "right" }}>
          <div
            style={{
              color: theme.colors.mutedText,
              fontWeight: 500,
              overflow: "hidden",
              textOverflow: "ellipsis",
              whiteSpace: "nowrap",
            }}
          >
            {resolvePlaceholders(
              propString(block, "companyLabel", "For {{business.name}}"),
              model,
              ctx.isDesignerPreview,
            )}
          </div>
          {withImages ? (
            <div style={{ display: "flex", justifyContent: "flex-end", gap: 8 }}>
              {business.stampUrl && (
                <img
                  src={business.stampUrl}
                  alt=""
                  style={{ maxHeight: "16mm", maxWidth: "24mm", objectFit: "contain" }}
                />
              )}
              {business.signatureUrl && (
                <img
                  src={business.signatureUrl}
                  alt=""
                  style={{ maxHeight: "16mm", maxWidth: "35mm", objectFit: "contain" }}
                />
              )}
            </div>
          ) : (
            <div style={{ height: 24 }} />
          )}
          <SignatureLine labelKey="authorisedSignatory" text="Authorised Signatory" theme={theme} />
        </div>
      </div>
    </BlockFrame>
  );
}

export function DividerBlock({ block, theme, ctx }: BlockInputs) {
  return (
    <BlockFrame block={block} theme={theme} ctx={ctx}>
      <hr
        style={{
          border: 0,
          borderTop: `1px solid ${block.style?.borderColor || theme.colors.border}`,
          margin: 0,
        }}
      />
    </BlockFrame>
  );
}

export function SpacerBlock({ block, theme, ctx }: BlockInputs) {
  const styleHeight = block.style?.heightMm;
  const mm =
    propPositive(block, "heightMm") ??
    (typeof styleHeight === "number" && styleHeight > 0 ? styleHeight : undefined) ??
    4;
  return (
    <BlockFrame block={block} theme={theme} ctx={ctx}>
      <div data-spacer style={{ height: `${mm}mm` }} />
    </BlockFrame>
  );
}

/** The footer's notes: jurisdiction, E. & O.E. and the computer-generated line, as switched on. */
export function footerNotes(
  block: BlockInputs["block"],
  model: BlockInputs["model"],
): { key: string; text: string }[] {
  const b = model.businessBlock;
  const city = b.jurisdictionCity || b.addressLines[1] || b.addressLines[0] || "Local";
  const notes: { key: string; text: string }[] = [];
  if (propFlag(block, "showJurisdiction", true))
    notes.push({ key: "subjectToJurisdiction", text: `Subject to ${city} jurisdiction` });
  if (propFlag(block, "showEAndOE", true)) notes.push({ key: "eAndOE", text: "E. & O.E." });
  if (propFlag(block, "showComputerGenerated", true))
    notes.push({ key: "computerGeneratedNote", text: "This is a computer generated invoice" });
  return notes;
}

export function FooterBlock({ block, model, theme, ctx }: BlockInputs) {
  const thanks = propString(block, "thanks", DEFAULT_THANKS);
  const notes = footerNotes(block, model);
  return (
    <BlockFrame block={block} theme={theme} ctx={ctx}>
      <div
        style={{ textAlign: "center", fontSize: "7.5pt", color: theme.colors.mutedText, padding: "4px 0" }}
      >
        {thanks !== "" && (
          <div
            style={{
              color: theme.colors.primary,
              fontFamily: headingFont(theme),
              fontSize: "1.1em",
              fontWeight: 500,
              letterSpacing: "0.05em",
            }}
          >
            {resolvePlaceholders(thanks, model, ctx.isDesignerPreview)}
          </div>
        )}
        {notes.length > 0 && (
          <div>
            {notes.map((note, i) => (
              <span key={note.key}>
                {i > 0 && " · "}
                {note.key === "subjectToJurisdiction" ? (
                  note.text
                ) : (
                  <BilingualLabel labelKey={note.key} lang="en" defaultEn={note.text} />
                )}
              </span>
            ))}
          </div>
        )}
      </div>
    </BlockFrame>
  );
}
