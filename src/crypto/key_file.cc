/*
 * Turns the key text in a data folder into a field key, or into an outcome that says why there is
 * none, and writes keys back through `write_file_atomically`. A read passes its checks in a fixed
 * order (existence, reading, UTF-8, Base64, length), and the first that fails decides the outcome.
 * Texts that carry keys sit under a `WipeOnExit` guard, so early returns wipe them too. Setting a
 * rejected file aside frees its name for a later write without losing its content.
 */
#include "crypto/key_file.h"

#include <unistd.h>

#include <chrono>

#include "crypto/private_file.h"
#include "crypto/text_checks.h"

namespace orvelline {
namespace {

std::string_view trimmed(std::string_view text) {
  constexpr std::string_view kBlanks = " \t\r\n\v\f";
  const std::size_t first = text.find_first_not_of(kBlanks);
  if (first == std::string_view::npos) return {};
  // For " ab\n" the first non-blank is at 1 and the last at 2, so the length is 2 - 1 + 1 = 2. The
  // result points into `text` and must not outlive it.
  return text.substr(first, text.find_last_not_of(kBlanks) - first + 1);
}

}  // namespace

KeyFileRead read_key_file(const std::filesystem::path& data_dir) {
  KeyFileRead read;
  const auto path = data_dir / kKeyFileName;
  std::error_code ec;
  // Only a clean "not there" counts as missing. When the check itself fails, `ec` is set and the
  // read below goes ahead.
  if (!std::filesystem::exists(path, ec) && !ec) return read;  // kMissing
  auto content = read_whole_file(path);
  if (!content) {
    read.outcome = KeyFileRead::Outcome::kUnreadable;
    read.reason = content.error();
    return read;
  }
  WipeOnExit wipe(*content);
  // Tested before Base64, so a binary file is reported as unreadable rather than as badly encoded.
  if (auto fault = utf8_fault(*content)) {
    read.outcome = KeyFileRead::Outcome::kUnreadable;
    read.reason = "stream did not contain valid UTF-8: " + *fault;
    return read;
  }
  // Without trimming, a final line break would spoil the length: 32 bytes make 44 characters, and
  // 45 is no multiple of 4.
  auto decoded = decode_base64_explained(trimmed(*content));
  if (!decoded) {
    read.outcome = KeyFileRead::Outcome::kNotBase64;
    read.reason = decoded.error();
    return read;
  }
  read.key = SecretBytes(std::move(*decoded));
  read.outcome = read.key.size() == kFieldKeySize ? KeyFileRead::Outcome::kFound
                                                  : KeyFileRead::Outcome::kWrongLength;
  // A key of the wrong length is wiped and left empty, so `key` has content only with kFound.
  // `reason` stays empty here.
  if (read.outcome != KeyFileRead::Outcome::kFound) read.key.wipe();
  return read;
}

Status write_key_file(const std::filesystem::path& data_dir, const SecretBytes& key) {
  std::string text = field_key_text(key);
  WipeOnExit wipe(text);
  return write_file_atomically(data_dir / kKeyFileName, text);
}

Status set_key_file_aside(const std::filesystem::path& data_dir) {
  const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(
                           std::chrono::system_clock::now().time_since_epoch())
                           .count();
  const auto from = data_dir / kKeyFileName;
  std::string name = std::string(kKeyFileName) + ".rejected-" + std::to_string(seconds);
  // A second rejection within the same second gets "-1" after the seconds, a third "-2".
  for (int n = 1; std::filesystem::exists(data_dir / name); ++n) {
    name = std::string(kKeyFileName) + ".rejected-" + std::to_string(seconds) + "-" +
           std::to_string(n);
  }
  // link + unlink rather than rename: an aside file that appeared meanwhile is never replaced.
  if (::link(from.c_str(), (data_dir / name).c_str()) != 0) return Error{system_error_text()};
  // The old name goes only once the new one exists, so the content has a name at each moment.
  if (::unlink(from.c_str()) != 0) return Error{system_error_text()};
  return ok_status();
}

std::vector<SecretBytes> read_previous_keys_file(const std::filesystem::path& data_dir) {
  auto content = read_whole_file(data_dir / kPreviousKeysFileName);
  if (!content) return {};
  WipeOnExit wipe(*content);
  return keys_from_list_text(*content);
}

Status write_previous_keys_file(const std::filesystem::path& data_dir,
                                const std::vector<SecretBytes>& keys) {
  std::string text = key_list_text(keys);
  WipeOnExit wipe(text);
  return write_file_atomically(data_dir / kPreviousKeysFileName, text);
}

}  // namespace orvelline
