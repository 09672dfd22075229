// @vitest-environment jsdom
import { cleanup, fireEvent, render, screen } from "@testing-library/react";
import { afterEach, describe, expect, it, vi } from "vitest";
import { PreviewBanner } from "./Banners";
import { StartupErrorCard } from "./StartupErrorCard";

afterEach(cleanup);

describe("start-up error card", () => {
  it.each([
    ["the error's message", "no such table: settings", "no such table: settings"],
    ["a fallback for an empty message", "", "An unknown error occurred while opening the database."],
  ])("shows %s and retries on request", (_case, message, shown) => {
    const onRetry = vi.fn();
    render(<StartupErrorCard message={message} onRetry={onRetry} />);
    expect(screen.getByRole("heading", { name: "Database Failed to Start" })).toBeTruthy();
    expect(screen.getByText(shown)).toBeTruthy();
    fireEvent.click(screen.getByRole("button", { name: "Retry Connection" }));
    expect(onRetry).toHaveBeenCalledOnce();
  });
});

describe("chrome left out of print", () => {
  it("marks the preview banner no-print", () => {
    render(<PreviewBanner />);
    expect(screen.getByRole("note").classList.contains("no-print")).toBe(true);
  });
});
