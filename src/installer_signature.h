// The release signature of an update package: a minisign signature (Ed25519) made with the
// release key, whose public half is built into the program. A package is handed to the system
// only when its signature verifies, so a changed file, or one from anyone without the release key,
// never runs even when its digest was recomputed to match.
//
// Signature text, four lines: "untrusted comment: ...", base64 of the algorithm ("ED": the
// signature covers the BLAKE2b-512 digest of the file; "Ed": the file itself), the key id (8 bytes)
// and the signature (64 bytes); "trusted comment: <text>"; base64 of the signature of the first
// signature followed by the trusted comment's text, which binds the comment to the file.
// Public key: base64 of "Ed", the key id and the key (32 bytes), alone or as the key file's text.
#pragma once

#include <filesystem>
#include <string_view>

#include "result.h"

namespace orvelline {

// Why a package is refused when its signature is wrong for any reason.
inline constexpr char kSignatureDoesNotVerify[] = "the package's signature does not verify";

// Verifies the signature of the open file's bytes, read from its start.
Status verify_installer_signature(int fd, std::string_view signature, std::string_view public_key);
Status verify_installer_signature(const std::filesystem::path& file, std::string_view signature,
                                  std::string_view public_key);

}  // namespace orvelline
