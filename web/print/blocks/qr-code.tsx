import QRCode from "qrcode";

export type QrLevel = "L" | "M";

/** The dark modules of a QR code as one SVG path, or null when the text does not fit the level. */
export function qrModulePath(text: string, level: QrLevel): { size: number; path: string } | null {
  let code: ReturnType<typeof QRCode.create>;
  try {
    code = QRCode.create(text, { errorCorrectionLevel: level });
  } catch {
    return null;
  }
  const size = code.modules.size;
  const commands: string[] = [];
  for (let y = 0; y < size; y += 1)
    for (let x = 0; x < size; x += 1) if (code.modules.get(x, y)) commands.push(`M${x} ${y}h1v1h-1z`);
  return { size, path: commands.join("") };
}

/** A QR code drawn black on white at the given size; a text too long for it says so instead. */
export function QrCode({
  text,
  level,
  sizeMm,
  label,
}: {
  text: string;
  level: QrLevel;
  sizeMm: number;
  label: string;
}) {
  const qr = qrModulePath(text, level);
  const box = { width: `${sizeMm}mm`, height: `${sizeMm}mm` };
  if (!qr)
    return (
      <div
        style={{ ...box, display: "flex", alignItems: "center", justifyContent: "center", fontSize: "7pt" }}
      >
        QR unavailable
      </div>
    );
  return (
    <svg
      role="img"
      aria-label={label}
      viewBox={`0 0 ${qr.size} ${qr.size}`}
      shapeRendering="crispEdges"
      style={{ ...box, display: "block" }}
    >
      <rect width={qr.size} height={qr.size} fill="#FFFFFF" />
      <path d={qr.path} fill="#000000" />
    </svg>
  );
}
