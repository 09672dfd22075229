import { FolderOpen, Loader2, RefreshCw, ShieldCheck } from "lucide-react";
import { useEffect, useState } from "react";
import { getDriver } from "../data/get-driver";
import { currentSchemaVersion } from "../data/schema/run-migrations";
import { SettingsRepository } from "../data/settings-repository";
import { isDesktopHost } from "../host/bridge";
import { errorText } from "../model/error-text";
import { openPath } from "../host/opener";
import { APP_VERSION } from "../model/app-version";
import { Modal } from "../shell/feedback/Modal";
import { useToast } from "../shell/feedback/ToastProvider";
import { Button } from "../shell/ui/Button";
import { Toggle } from "../shell/ui/Toggle";
import { InstallProgress } from "./InstallProgress";
import { isDailyUpdateCheckOn } from "./shop-settings";
import { checkForUpdate, setDailyUpdateCheck, type UpdateCheckResult } from "./update-check";
import { useUpdateInstall } from "./useUpdateInstall";

const BUILD_DATE = "October 2026";
const PLACEHOLDER_DATA_FOLDER = "~/.orvelline-pos";

/** The folder of the database file: its path up to the last separator, when it names the file. */
export function dataFolderOf(path: string): string {
  if (!/\.(sqlite|db)$/.test(path)) return path;
  const cut = Math.max(path.lastIndexOf("/"), path.lastIndexOf("\\"));
  return cut > 0 ? path.slice(0, cut) : path;
}

function useDatabasePath(): string {
  const [path, setPath] = useState(PLACEHOLDER_DATA_FOLDER);
  useEffect(() => {
    if (!isDesktopHost()) return;
    let live = true;
    void getDriver()
      .then((driver) => driver.getDbPath?.())
      .then((found) => live && found && setPath(found))
      .catch(() => undefined);
    return () => {
      live = false;
    };
  }, []);
  return path;
}

/** The migration the open database has reached, as "015"; a dash until it is read. */
function useSchemaVersion(): string {
  const [version, setVersion] = useState("—");
  useEffect(() => {
    let live = true;
    void getDriver()
      .then(currentSchemaVersion)
      .then((found) => live && setVersion(String(found).padStart(3, "0")))
      .catch((error: unknown) => console.error("Failed to read the schema version:", error));
    return () => {
      live = false;
    };
  }, []);
  return version;
}

/** The build, where the data lives, and the program's updates. */
export function AboutPanel() {
  const toast = useToast();
  const dbPath = useDatabasePath();
  const schemaVersion = useSchemaVersion();
  const [checking, setChecking] = useState(false);
  const [result, setResult] = useState<UpdateCheckResult | null>(null);
  const [daily, setDaily] = useState(true);
  const [installing, setInstalling] = useState(false);
  const install = useUpdateInstall("Failed to download or install update.");

  useEffect(() => {
    let live = true;
    void getDriver()
      .then((driver) => isDailyUpdateCheckOn(new SettingsRepository(driver)))
      .then((on) => live && setDaily(on))
      .catch(() => undefined);
    return () => {
      live = false;
    };
  }, []);

  const openFolder = async () => {
    if (!isDesktopHost()) {
      toast("Running in browser preview. Local data directory is not applicable.");
      return;
    }
    try {
      await openPath(dataFolderOf(dbPath));
    } catch (error) {
      toast(`Could not open folder: ${errorText(error)}`);
    }
  };

  const check = async () => {
    setChecking(true);
    const answer = await checkForUpdate({ driver: await getDriver() });
    setResult(answer);
    setChecking(false);
    if (answer.status === "up_to_date") toast("You're on the latest version.");
    if (answer.status === "update_available") toast(`Update available: v${answer.update.version}`);
  };

  const changeDaily = async (on: boolean) => {
    setDaily(on);
    try {
      await setDailyUpdateCheck(await getDriver(), on);
      toast(on ? "Daily update checks enabled." : "Daily update checks disabled.");
    } catch (error) {
      // The switch goes back to what is stored.
      setDaily(!on);
      toast(errorText(error));
    }
  };

  const installAndRestart = () => {
    if (result?.status !== "update_available" || !result.update.downloadUrl) {
      toast("No download package available for this update.");
      return;
    }
    const { update } = result;
    setInstalling(true);
    void install.start({
      downloadUrl: update.downloadUrl,
      version: update.version,
      sizeBytes: update.sizeBytes,
      sha256: update.sha256,
      signature: update.signature,
    });
  };

  return (
    <div className="space-y-5">
      <div>
        <h3 className="text-[15px] font-semibold text-ink">About Orvelline POS</h3>
        <p className="text-[12px] text-muted">
          Software build details, local storage paths, and cryptographic update verification.
        </p>
      </div>
      <div className="flex items-center gap-4 rounded-lg border border-line bg-surface p-4">
        <img src="/logo.png" alt="" className="size-12 rounded-md" />
        <div>
          <p className="text-[14px] font-semibold text-ink">Orvelline POS — Specialised Jewellery Billing</p>
          <p className="text-[12px] text-muted">
            Version {APP_VERSION} • Built {BUILD_DATE} • SQLite Schema v{schemaVersion}
          </p>
        </div>
      </div>
      <section className="space-y-2 rounded-lg border border-line p-4">
        <h4 className="text-[13px] font-semibold text-ink">Application Storage</h4>
        <p className="break-all font-mono text-[12px] text-ink-soft">{dbPath}</p>
        <Button
          variant="secondary"
          size="sm"
          onClick={() => void openFolder()}
          icon={<FolderOpen size={13} />}
        >
          Open Folder
        </Button>
      </section>
      <section className="space-y-1 rounded-lg border border-line p-4">
        <h4 className="flex items-center gap-1.5 text-[13px] font-semibold text-ink">
          <ShieldCheck size={14} aria-hidden /> Architecture &amp; Security
        </h4>
        <p className="text-[12px] text-ink-soft">
          Zero-Cloud Local SQLite • Ed25519 Verified • AES-256 Encrypted
        </p>
        <p className="text-[12px] text-muted">Zero background analytics, no telemetry, no tracking.</p>
      </section>
      <section className="space-y-3 rounded-lg border border-line p-4">
        <div>
          <h4 className="text-[13px] font-semibold text-ink">Software Updates</h4>
          <p className="text-[12px] text-muted">
            Secure background check against cryptographically signed releases.
          </p>
        </div>
        <Button
          variant="secondary"
          size="sm"
          onClick={() => void check()}
          disabled={checking}
          icon={checking ? <Loader2 size={13} className="animate-spin" /> : <RefreshCw size={13} />}
        >
          {checking ? "Checking..." : "Check for updates"}
        </Button>
        <UpdateCheckAnswer result={result} onInstall={installAndRestart} />
        <Toggle checked={daily} onChange={(on) => void changeDaily(on)} label="Check for updates daily" />
        <p className="text-[11.5px] text-muted">
          Silently checks at startup (max once per 24 hours) and alerts if an update is available.
        </p>
      </section>
      <Modal
        isOpen={installing}
        // Nothing closes the dialog while the update runs; a failure offers "Close".
        onClose={() => install.phase === "failed" && setInstalling(false)}
        title="Installing Update"
        footer={
          install.phase === "failed" ? (
            <Button variant="secondary" onClick={() => setInstalling(false)}>
              Close
            </Button>
          ) : null
        }
      >
        <div className="space-y-3">
          <p className="text-[12.5px] text-ink-soft">
            Downloading and applying update... Your open invoice drafts have been safely saved to disk. The
            application will restart automatically.
          </p>
          <InstallProgress
            label="Downloading update"
            progress={install.progress}
            waitingLabel="Downloading..."
          />
          {install.error && (
            <p role="alert" className="text-[12px] font-semibold text-danger">
              {install.error}
            </p>
          )}
        </div>
      </Modal>
    </div>
  );
}

function UpdateCheckAnswer({
  result,
  onInstall,
}: {
  result: UpdateCheckResult | null;
  onInstall: () => void;
}) {
  if (result === null) return null;
  if (result.status === "up_to_date") {
    return (
      <p role="status" className="text-[12px] font-semibold text-success">
        You&apos;re on the latest version (v{result.currentVersion}). Everything is up to date.
      </p>
    );
  }
  if (result.status === "error") {
    return (
      <p role="alert" className="text-[12px] font-semibold text-danger">
        {result.message}
      </p>
    );
  }
  const { update } = result;
  return (
    <div className="space-y-2 rounded-md border border-gold-line bg-gold-wash p-3">
      <p className="text-[12.5px] font-semibold text-ink">Update available: v{update.version}</p>
      <p className="text-[12px] text-muted">Current version: v{update.currentVersion}</p>
      <Button size="sm" onClick={onInstall}>
        Install and restart
      </Button>
      {update.body && (
        <p className="max-h-40 overflow-y-auto whitespace-pre-line text-[12px] text-ink-soft">
          {update.body}
        </p>
      )}
    </div>
  );
}
