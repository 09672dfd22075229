// A home folder for runs that install an update: its Downloads folder, a program for packages
// that records what it was handed (instead of installing), and a wrapper that keeps the program's
// exit code. And the small packages of this program's name that the tests hand over.
import { execFileSync } from "node:child_process";
import { createHash } from "node:crypto";
import { chmodSync, existsSync, mkdirSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { signWithTestKey } from "../harness/minisign";
import { programPath, waitFor } from "./webdriver";

const PACKAGE_TYPE = "application/vnd.debian.binary-package";

/** Builds a small package of this program's name into `folder`, as the release build would name it. */
export function buildFixturePackage(folder: string, version: string): string {
  const root = mkdtempSync(join(tmpdir(), "orvelline-package-"));
  try {
    mkdirSync(join(root, "DEBIAN"));
    mkdirSync(join(root, "usr/share/doc/orvelline"), { recursive: true });
    writeFileSync(
      join(root, "DEBIAN/control"),
      `Package: orvelline\nVersion: ${version}\nArchitecture: amd64\nMaintainer: Kestov\nDescription: Orvelline POS\n`,
    );
    writeFileSync(join(root, "usr/share/doc/orvelline/README"), "Orvelline POS\n");
    const file = join(folder, `orvelline_${version}_amd64.deb`);
    execFileSync("dpkg-deb", ["--root-owner-group", "--build", root, file], { stdio: "ignore" });
    return file;
  } finally {
    rmSync(root, { recursive: true, force: true });
  }
}

/** The program's private folder for the packages it hands over, closed to the page. */
export const privateCopies = (home: string) => join(home, ".local/share/com.orvelline.pos/installer");

export const sha256 = (file: string) => createHash("sha256").update(readFileSync(file)).digest("hex");
/** The release signature of the file as it is now, made with the key the tests' build trusts. */
export const signatureOf = (file: string) => signWithTestKey(readFileSync(file));

/**
 * A home whose Downloads folder is set, whose program for packages records what it was given (the
 * file, its process id, its session id and the SHA-256 digest of the bytes it read), and a wrapper
 * that runs the program and keeps its exit code. While the file `hold` exists the program for
 * packages waits for `release` before it reads the file, as a slow installer would.
 */
export function makeInstallerHome(): {
  home: string;
  downloads: string;
  handed: string;
  exitCode: string;
  wrapper: string;
  hold: string;
  release: string;
} {
  const home = mkdtempSync(join(tmpdir(), "orvelline-installer-"));
  const downloads = join(home, "Downloads");
  for (const folder of [
    downloads,
    join(home, ".config"),
    join(home, ".local/share/applications"),
    join(home, "tmp"),
  ]) {
    mkdirSync(folder, { recursive: true });
  }
  writeFileSync(join(home, ".config/user-dirs.dirs"), 'XDG_DOWNLOAD_DIR="$HOME/Downloads"\n');
  const handed = join(home, "handed.txt");
  const hold = join(home, "hold-installer");
  const release = join(home, "release-installer");
  const recorder = join(home, "record-installer");
  writeFileSync(
    recorder,
    [
      "#!/bin/sh",
      `if [ -e '${hold}' ]; then while [ ! -e '${release}' ]; do sleep 0.05; done; fi`,
      "session=$(awk '{print $6}' /proc/$$/stat)",
      `digest=$(sha256sum "$1" | cut -d ' ' -f 1)`,
      `printf '%s %s %s %s\\n' "$1" "$$" "$session" "$digest" >> '${handed}'`,
      "",
    ].join("\n"),
  );
  chmodSync(recorder, 0o755);
  writeFileSync(
    join(home, ".local/share/applications/orvelline-installer-recorder.desktop"),
    [
      "[Desktop Entry]",
      "Type=Application",
      "Name=Installer recorder",
      `Exec=${recorder} %f`,
      `MimeType=${PACKAGE_TYPE};`,
      "",
    ].join("\n"),
  );
  writeFileSync(
    join(home, ".config/mimeapps.list"),
    `[Default Applications]\n${PACKAGE_TYPE}=orvelline-installer-recorder.desktop\n`,
  );
  const exitCode = join(home, "exit-code");
  const wrapper = join(home, "run-orvelline");
  writeFileSync(wrapper, `#!/bin/sh\n'${programPath}' "$@"\necho $? > '${exitCode}'\n`);
  chmodSync(wrapper, 0o755);
  return { home, downloads, handed, exitCode, wrapper, hold, release };
}

/**
 * What the program for packages recorded: the file, its process id, its session id and the digest
 * of what it read. It runs in a session of its own, which ending the run does not wait for, and the
 * program does not wait for it either; so this waits until its line is written whole.
 */
export function handedOver(
  handed: string,
): Promise<{ file: string; pid: string; session: string; digest: string }> {
  return waitFor(
    "the package handed to the program for packages",
    async () => {
      const record = existsSync(handed) ? readFileSync(handed, "utf8") : "";
      if (!record.endsWith("\n")) return undefined;
      const [file, pid, session, digest] = record.trim().split(" ");
      return { file, pid, session, digest };
    },
    120_000,
  );
}
