import { describe, expect, it } from "vitest";
import { BarcodeScanDetector } from "./barcode-scan-detector";

type Press = [key: string, time: number];

/** Feeds the presses to a fresh detector: what was scanned and what each press answered. */
function feed(presses: readonly Press[]) {
  const detector = new BarcodeScanDetector();
  const scans: string[] = [];
  const answers = presses.map(([key, time]) =>
    detector.processKeyDown({ key, time }, (code) => scans.push(code)),
  );
  return { scans, answers, buffered: detector.getBufferedCount() };
}

/** The characters of `text` typed `stepMs` apart from `start`, then Enter at `enterAt`. */
function burst(text: string, start: number, stepMs: number, enterAt?: number): Press[] {
  const keys: Press[] = [...text].map((char, index) => [char, start + index * stepMs]);
  return [...keys, ["Enter", enterAt ?? start + text.length * stepMs]];
}

describe("BarcodeScanDetector", () => {
  it.each<[string, Press[], string[]]>([
    [
      "a burst whose Enter comes late still scans",
      [
        ["T", 0],
        ["A", 20],
        ["G", 40],
        ["Enter", 500],
      ],
      ["TAG"],
    ],
    [
      "two characters are too few",
      [
        ["T", 0],
        ["A", 20],
        ["Enter", 30],
      ],
      [],
    ],
    [
      "a pause of 80 ms spoils the candidate",
      [
        ["T", 0],
        ["A", 80],
        ["G", 100],
        ["Enter", 110],
      ],
      [],
    ],
    [
      "a pause of 300 ms restarts the buffer",
      [
        ["X", 0],
        ["T", 300],
        ["A", 310],
        ["G", 320],
        ["Enter", 330],
      ],
      ["TAG"],
    ],
    [
      "Shift and Tab between characters are ignored",
      [
        ["T", 0],
        ["Shift", 5],
        ["A", 20],
        ["Tab", 25],
        ["G", 40],
        ["Enter", 50],
      ],
      ["TAG"],
    ],
    ["blanks around a burst are trimmed after counting", burst(" A ", 0, 10), ["A"]],
    ["three blanks scan nothing", burst("   ", 0, 10), []],
    ["Enter with an empty buffer", [["Enter", 0]], []],
    ["pauses of exactly 50 ms still scan", burst("TAG", 0, 50), ["TAG"]],
    ["a pause of 51 ms does not", burst("TAG", 0, 51), []],
    ["a tag typed at 10 ms a key", burst("TAG-00042", 1000, 10), ["TAG-00042"]],
  ])("%s", (_case, presses, expected) => {
    const { scans, answers } = feed(presses);
    expect(scans).toEqual(expected);
    expect(answers.at(-1)).toBe(expected.length > 0);
  });

  it.each<[string, number, string[]]>([
    // 2.5 x 50 ms: a pause of 125 ms keeps the characters (and spoils them), 126 ms starts afresh.
    ["125 ms keeps the stale characters", 125, []],
    ["126 ms starts a new candidate", 126, ["TAG"]],
  ])("a pause of %s", (_case, pause, expected) => {
    const presses: Press[] = [
      ["X", 0],
      ["T", pause],
      ["A", pause + 10],
      ["G", pause + 20],
      ["Enter", pause + 30],
    ];
    expect(feed(presses).scans).toEqual(expected);
  });

  it("empties the buffer on every Enter and on clear()", () => {
    const detector = new BarcodeScanDetector();
    detector.processKeyDown({ key: "T", time: 0 }, () => {});
    detector.processKeyDown({ key: "A", time: 10 }, () => {});
    expect(detector.getBufferedCount()).toBe(2);
    expect(detector.processKeyDown({ key: "Enter", time: 20 }, () => {})).toBe(false);
    expect(detector.getBufferedCount()).toBe(0);
    detector.processKeyDown({ key: "Q", time: 30 }, () => {});
    detector.clear();
    expect(detector.getBufferedCount()).toBe(0);
  });

  it("honours its options", () => {
    const detector = new BarcodeScanDetector({ maxKeyIntervalMs: 100, minScanLength: 2 });
    const scans: string[] = [];
    for (const [key, time] of [
      ["A", 0],
      ["B", 90],
      ["Enter", 95],
    ] as Press[]) {
      detector.processKeyDown({ key, time }, (code) => scans.push(code));
    }
    expect(scans).toEqual(["AB"]);
  });
});
