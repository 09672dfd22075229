export { Button, type ButtonProps, type ButtonSize, type ButtonVariant } from "./Button";
export { Checkbox, type CheckboxProps } from "./Checkbox";
export { cn } from "./classNames";
export { NumberInput, type NumberInputProps } from "./NumberInput";
export { SearchableSelect, type SearchableSelectProps } from "./SearchableSelect";
export type { SelectOption, SelectOptionInput } from "./selectOptions";
export { Toggle, type ToggleProps } from "./Toggle";
