import type { ComponentType, ReactNode } from "react";
import type { BlockInputs } from "./render-context";
import type { BlockType } from "../model/template-definition";
import { HeaderBlock, InvocationBlock, TitleBlock } from "./blocks/heading-blocks";
import { ItemsTable } from "./blocks/items-table";
import { MetaBlock, PartiesBlock } from "./blocks/party-blocks";
import { BankUpiBlock, EinvoiceBlock, PaymentBlock } from "./blocks/payment-blocks";
import {
  AmountInWordsBlock,
  HsnSummaryBlock,
  OldGoldBlock,
  TaxInWordsBlock,
  TaxSummaryBlock,
  TotalsBlock,
} from "./blocks/summary-blocks";
import {
  CustomFieldsBlock,
  CustomTextBlock,
  DeclarationBlock,
  DividerBlock,
  FooterBlock,
  NotesBlock,
  SignatureBlock,
  SpacerBlock,
  TermsBlock,
} from "./blocks/text-blocks";

/** The component that draws each kind of block. */
export const BLOCK_COMPONENTS: Readonly<Record<BlockType, ComponentType<BlockInputs>>> = {
  invocation: InvocationBlock,
  header: HeaderBlock,
  title: TitleBlock,
  meta: MetaBlock,
  parties: PartiesBlock,
  items: ItemsTable,
  hsnSummary: HsnSummaryBlock,
  taxSummary: TaxSummaryBlock,
  totals: TotalsBlock,
  oldGold: OldGoldBlock,
  amountInWords: AmountInWordsBlock,
  taxInWords: TaxInWordsBlock,
  einvoice: EinvoiceBlock,
  payment: PaymentBlock,
  bankUpi: BankUpiBlock,
  terms: TermsBlock,
  declaration: DeclarationBlock,
  signature: SignatureBlock,
  notes: NotesBlock,
  customText: CustomTextBlock,
  customFields: CustomFieldsBlock,
  divider: DividerBlock,
  spacer: SpacerBlock,
  footer: FooterBlock,
};

/** Draws one block; a hidden block, a missing one or a kind this version does not know draws nothing. */
export function renderBlock(inputs: Partial<BlockInputs> & Omit<BlockInputs, "block">): ReactNode {
  const { block } = inputs;
  if (!block || block.visible === false || !Object.hasOwn(BLOCK_COMPONENTS, block.type)) return null;
  const Component = BLOCK_COMPONENTS[block.type];
  return <Component key={block.id} {...(inputs as BlockInputs)} />;
}
