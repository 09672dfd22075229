// @vitest-environment jsdom
import { act, cleanup, fireEvent, render, screen } from "@testing-library/react";
import { useState } from "react";
import { afterEach, describe, expect, it, vi } from "vitest";
import { Button } from "./Button";
import { NumberInput } from "./NumberInput";
import { SearchableSelect } from "./SearchableSelect";
import { Toggle } from "./Toggle";

afterEach(cleanup);

/** A form that owns the value, as screens do. */
function WeightField({
  initial,
  onReport,
}: {
  initial?: number;
  onReport: (value: number | undefined) => void;
}) {
  const [value, setValue] = useState<number | undefined>(initial);
  return (
    <>
      <NumberInput
        aria-label="Net weight"
        value={value}
        onValueChange={(next) => {
          onReport(next);
          setValue(next);
        }}
      />
      <button type="button" onClick={() => setValue(2.5)}>
        Set from outside
      </button>
    </>
  );
}

describe("NumberInput", () => {
  it.each([
    // typed text, reports while typing, shown after blur, reported on blur
    ["1,5", [1.5], "1.5", 1.5],
    ["-", [], "", undefined],
    [".", [], "", undefined],
    ["abc", [], "", undefined],
    ["1,000.5", [], "", undefined],
    ["01.50", [1.5], "1.5", 1.5],
    ["3.", [3], "3", 3],
  ])("typing %j", (typed, whileTyping, shownAfterBlur, onBlur) => {
    const reports: Array<number | undefined> = [];
    render(<WeightField onReport={(value) => reports.push(value)} />);
    const field = screen.getByLabelText("Net weight") as HTMLInputElement;
    fireEvent.focus(field);
    fireEvent.change(field, { target: { value: typed } });
    expect(field.value).toBe(typed);
    expect(reports).toEqual(whileTyping);
    fireEvent.blur(field);
    expect(field.value).toBe(shownAfterBlur);
    expect(reports.at(-1)).toBe(onBlur);
  });

  it("clearing the text reports no value", () => {
    const onReport = vi.fn();
    render(<WeightField initial={4} onReport={onReport} />);
    const field = screen.getByLabelText("Net weight") as HTMLInputElement;
    expect(field.value).toBe("4");
    fireEvent.change(field, { target: { value: "  " } });
    expect(onReport).toHaveBeenLastCalledWith(undefined);
  });

  it("keeps 2.50 while the value is 2.5 and rewrites the text when the value changes outside", () => {
    render(<WeightField onReport={() => {}} />);
    const field = screen.getByLabelText("Net weight") as HTMLInputElement;
    fireEvent.change(field, { target: { value: "2.50" } });
    fireEvent.click(screen.getByText("Set from outside"));
    expect(field.value).toBe("2.50");
    fireEvent.change(field, { target: { value: "7" } });
    fireEvent.click(screen.getByText("Set from outside"));
    expect(field.value).toBe("2.5");
  });
});

describe("SearchableSelect", () => {
  const letters = (count: number) => Array.from({ length: count }, (_, i) => `Option ${i + 1}`);

  it.each([
    [8, undefined, false],
    [9, undefined, true],
    [9, false, false],
  ])("with %i options and searchable %j, a search field shows: %j", (count, searchable, expected) => {
    render(
      <SearchableSelect
        aria-label="Pick"
        value=""
        onChange={() => {}}
        options={letters(count)}
        searchable={searchable}
      />,
    );
    fireEvent.click(screen.getByRole("button", { name: "Pick" }));
    expect(screen.queryByPlaceholderText("Search options...") !== null).toBe(expected);
  });

  it("finds an option by its sublabel in any case, reports the choice and closes", () => {
    const onChange = vi.fn();
    const options = [
      ...letters(9),
      { value: "PT950", label: "Platinum", sublabel: "Hallmarked Cast", badge: "950" },
    ];
    render(<SearchableSelect aria-label="Purity" value="" onChange={onChange} options={options} />);
    fireEvent.click(screen.getByRole("button", { name: "Purity" }));
    fireEvent.change(screen.getByPlaceholderText("Search options..."), { target: { value: "hallMARKED" } });
    expect(screen.getAllByRole("option")).toHaveLength(1);
    fireEvent.click(screen.getByRole("option", { name: /Platinum/ }));
    expect(onChange).toHaveBeenCalledWith("PT950");
    expect(screen.queryByRole("listbox")).toBeNull();
  });

  it("says so when nothing matches, and clears the search when it closes", () => {
    render(<SearchableSelect aria-label="Pick" value="" onChange={() => {}} options={letters(12)} />);
    const trigger = screen.getByRole("button", { name: "Pick" });
    fireEvent.click(trigger);
    fireEvent.change(screen.getByPlaceholderText("Search options..."), { target: { value: "zzz" } });
    expect(screen.getByText("No matching options found")).toBeTruthy();
    fireEvent.mouseDown(document.body);
    expect(screen.queryByRole("listbox")).toBeNull();
    fireEvent.click(trigger);
    expect((screen.getByPlaceholderText("Search options...") as HTMLInputElement).value).toBe("");
  });

  it("shows the placeholder, opens with Arrow Down and closes with Escape; not while disabled", () => {
    const { rerender } = render(
      <SearchableSelect aria-label="Pick" value={null} onChange={() => {}} options={["a", "b"]} />,
    );
    const trigger = screen.getByRole("button", { name: "Pick" });
    expect(trigger.textContent).toContain("Select...");
    fireEvent.keyDown(trigger, { key: "ArrowDown" });
    expect(screen.getByRole("listbox")).toBeTruthy();
    fireEvent.keyDown(trigger, { key: "Escape" });
    expect(screen.queryByRole("listbox")).toBeNull();
    rerender(
      <SearchableSelect aria-label="Pick" value={null} onChange={() => {}} options={["a"]} disabled />,
    );
    fireEvent.click(trigger);
    fireEvent.keyDown(trigger, { key: "Enter" });
    expect(screen.queryByRole("listbox")).toBeNull();
  });
});

describe("Button and Toggle", () => {
  it("a loading button ignores clicks and a plain one submits nothing", () => {
    const onClick = vi.fn();
    const { rerender } = render(
      <Button loading onClick={onClick}>
        Save
      </Button>,
    );
    const button = screen.getByRole("button", { name: "Save" }) as HTMLButtonElement;
    fireEvent.click(button);
    expect(onClick).not.toHaveBeenCalled();
    expect(button.disabled).toBe(true);
    rerender(<Button onClick={onClick}>Save</Button>);
    fireEvent.click(button);
    expect(onClick).toHaveBeenCalledOnce();
    expect(button.type).toBe("button");
  });

  it("a toggle reports the new state", () => {
    const onChange = vi.fn();
    render(<Toggle checked={false} onChange={onChange} label="Show bank details" />);
    act(() => screen.getByRole("switch").click());
    expect(onChange).toHaveBeenCalledWith(true);
  });
});
