/*
 * Writes and reads encrypted backups, either through a file descriptor in pieces or wholly in
 * memory. Both writers draw a salt, derive the key from it, draw a nonce, then emit signature,
 * salt, nonce, ciphertext and tag in that order. Both readers judge size and signature before
 * paying for the key derivation, and hand out an image only once the tag has matched. The two
 * paths share the layout constants and the cipher setup, so a file from either writer suits either
 * reader.
 */
#include "backup_file.h"

#include <sqlite3.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "crypto/aes_gcm.h"
#include "crypto/openssl_support.h"
#include "crypto/pbkdf2.h"
#include "crypto/private_file.h"
#include "fd_io.h"

namespace orvelline {
namespace {

// The setup text also serves the readers, since both directions set up their cipher through the
// same helper.
constexpr GcmErrorTexts kSealTexts{"Cipher creation failed: ", "Backup encryption failed: "};
// The salt follows the 5 signature bytes, so it fills bytes 5 to 20; the nonce fills 21 to 32, and
// the body starts at 33, which must stay equal to kBackupHeaderSize.
constexpr std::size_t kSaltOffset = kBackupSignature.size();
constexpr std::size_t kNonceOffset = kSaltOffset + kBackupSaltSize;
// Pieces of this size pass through the cipher between the file and the image.
constexpr std::size_t kPieceSize = std::size_t{1} << 20;

// Reads exactly `size` bytes; a file that ends early was cut short while it was read.
Status read_whole(int fd, std::uint8_t* data, std::size_t size) {
  // A read may return less than was asked for, so the loop advances by what arrived. A size of 0
  // succeeds without touching the file, which is what an empty image needs.
  while (size > 0) {
    const ssize_t got = ::read(fd, data, size);
    if (got < 0) {
      // A signal interrupted the call before any byte arrived, so the same read is tried again.
      if (errno == EINTR) continue;
      return Error{system_error_text()};
    }
    if (got == 0) return Error{"the file ended before its announced size"};
    data += got;
    size -= static_cast<std::size_t>(got);
  }
  return ok_status();
}

// Derives the key, sets up the cipher and wipes the key before the cipher is used.
Result<GcmCipher> cipher_for(GcmCipher::Direction direction, std::string_view passphrase,
                             const std::uint8_t* salt, const char* setup_text,
                             BackupTimings* timings) {
  // Declared outside the timed block because the cipher setup below still needs it; the block ends
  // the stopwatch so that only the derivation is counted.
  SecretBytes key;
  {
    BackupStopwatch watch(timings, &BackupTimings::key_derivation);
    key = derive_backup_key(passphrase, salt);
  }
  return GcmCipher::create(direction, key.data(), {setup_text, ""});
}

}  // namespace

// The salt must point to at least kBackupSaltSize bytes. Changing the rounds, salt size or key
// size makes existing backups unreadable, because the file records none of them.
SecretBytes derive_backup_key(std::string_view passphrase, const std::uint8_t* salt) {
  return pbkdf2_hmac_sha256(passphrase, salt, kBackupSaltSize, kBackupKeyRounds, kAesKeySize);
}

// Builds the file in memory, so the image, its ciphertext and the finished file exist side by side
// for a moment; write_backup avoids that for large images.
Result<std::vector<std::uint8_t>> seal_backup(const std::uint8_t* image, std::size_t size,
                                              std::string_view passphrase, BackupTimings* timings) {
  std::uint8_t salt[kBackupSaltSize];
  // The salt has to be drawn before the cipher is made, because the key depends on it.
  if (auto drawn = fill_random(salt, sizeof salt); !drawn) {
    return Error{"Cipher creation failed: " + drawn.error()};
  }
  auto cipher =
      cipher_for(GcmCipher::Direction::kSeal, passphrase, salt, kSealTexts.setup, timings);
  if (!cipher) return Error{cipher.error()};
  std::uint8_t nonce[kGcmNonceSize];
  if (auto drawn = fill_random(nonce, sizeof nonce); !drawn) {
    return Error{"Backup encryption failed: " + drawn.error()};
  }
  // A placeholder that lets the result outlive the timed block; the seal call overwrites it.
  Result<std::vector<std::uint8_t>> sealed = Error{""};
  {
    BackupStopwatch watch(timings, &BackupTimings::cipher);
    GcmCipher& seal_cipher = *cipher;
    sealed = seal_cipher.seal(nonce, image, size);
  }
  if (!sealed) return Error{std::string(kSealTexts.cipher) + sealed.error()};
  std::vector<std::uint8_t> file;
  // The sealed bytes already end with the tag, so a 100-byte image gives 33 + 116 = 149 bytes.
  file.reserve(kBackupHeaderSize + sealed->size());
  file.insert(file.end(), kBackupSignature.begin(), kBackupSignature.end());
  file.insert(file.end(), salt, salt + sizeof salt);
  file.insert(file.end(), nonce, nonce + sizeof nonce);
  file.insert(file.end(), sealed->begin(), sealed->end());
  return file;
}

Result<ImageBuffer> ImageBuffer::allocate(std::size_t size) {
  // sqlite3_malloc64 answers null for a size of 0, which would look like running out of memory. An
  // empty image therefore gets one byte while its recorded size stays 0.
  auto* data = static_cast<std::uint8_t*>(sqlite3_malloc64(size > 0 ? size : 1));
  if (data == nullptr)
    return Error{"out of memory for an image of " + std::to_string(size) + " bytes"};
  return ImageBuffer(data, size);
}

ImageBuffer::~ImageBuffer() {
  // A buffer that was moved from or released owns nothing, so there is nothing to wipe or free.
  if (data_ == nullptr) return;
  OPENSSL_cleanse(data_, size_);
  sqlite3_free(data_);
}

// Nothing already written is taken back on failure: the file then holds an incomplete backup, and
// the caller has to deal with it. Bytes go out from the descriptor's current position.
Status write_backup(int fd, const std::uint8_t* image, std::size_t size,
                    std::string_view passphrase, const std::string& write_failure,
                    BackupTimings* timings) {
  std::uint8_t header[kBackupHeaderSize];
  std::memcpy(header, kBackupSignature.data(), kBackupSignature.size());
  // Salt and nonce are drawn straight into their places in the header, so the bytes the cipher
  // uses are the bytes that are stored.
  std::uint8_t* salt = header + kSaltOffset;
  std::uint8_t* nonce = header + kNonceOffset;
  if (auto drawn = fill_random(salt, kBackupSaltSize); !drawn) {
    return Error{"Cipher creation failed: " + drawn.error()};
  }
  auto cipher =
      cipher_for(GcmCipher::Direction::kSeal, passphrase, salt, kSealTexts.setup, timings);
  if (!cipher) return Error{cipher.error()};
  if (auto drawn = fill_random(nonce, kGcmNonceSize); !drawn) {
    return Error{"Backup encryption failed: " + drawn.error()};
  }
  // Puts the caller's prefix before a write error and passes success through unchanged.
  const auto written = [&](Status status) -> Status {
    if (!status) return Error{write_failure + status.error()};
    return status;
  };
  if (auto header_written = written(write_all(fd, header, sizeof header)); !header_written) {
    return header_written;
  }
  if (auto begun = cipher->begin(nonce); !begun) return begun;
  // Holds ciphertext only. GCM output is as long as its input, so one piece fits exactly: a 2.5
  // MiB image goes out as 1, 1 and 0.5 MiB, while a 300-byte image needs just 300 bytes here.
  std::vector<std::uint8_t> piece(std::min(kPieceSize, std::max<std::size_t>(size, 1)));
  for (std::size_t done = 0; done < size;) {
    const std::size_t length = std::min(piece.size(), size - done);
    {
      BackupStopwatch watch(timings, &BackupTimings::cipher);
      if (auto sealed = cipher->update(image + done, length, piece.data()); !sealed) return sealed;
    }
    BackupStopwatch watch(timings, &BackupTimings::file_io);
    if (auto out = written(write_all(fd, piece.data(), length)); !out) return out;
    done += length;
  }
  std::uint8_t tag[kGcmTagSize];
  // The tag covers all the ciphertext, so it can be computed only after the last piece and is
  // stored last.
  if (auto finished = cipher->finish_seal(tag); !finished) return finished;
  return written(write_all(fd, tag, sizeof tag));
}

Result<ImageBuffer> read_backup(int fd, std::uint64_t file_size, std::string_view passphrase,
                                const BackupReaderTexts& texts, BackupTimings* timings) {
  // This check also keeps the subtraction below from wrapping around.
  if (file_size < kMinBackupSize) return Error{texts.too_small};
  std::uint8_t header[kBackupHeaderSize];
  if (auto read = read_whole(fd, header, sizeof header); !read) {
    return Error{"Failed to read backup file: " + read.error()};
  }
  if (std::memcmp(header, kBackupSignature.data(), kBackupSignature.size()) != 0) {
    return Error{texts.bad_signature};
  }
  // What remains after header and tag is the image: a 1,073-byte file holds 1,024 bytes, a 49-byte
  // file none.
  const std::uint64_t image_size = file_size - kMinBackupSize;
  if (image_size > kMaxBackupImageSize) {
    return Error{"Backup file is too large: its database image of " + std::to_string(image_size) +
                 " bytes is larger than the largest the program writes (" +
                 std::to_string(kMaxBackupImageSize) + " bytes)"};
  }
  // Allocated before the key is derived, so a lack of memory shows before the slow step. Every
  // later error return wipes and frees the buffer.
  auto image = ImageBuffer::allocate(static_cast<std::size_t>(image_size));
  if (!image) return Error{"Failed to read backup file: " + image.error()};
  auto cipher = cipher_for(GcmCipher::Direction::kOpen, passphrase, header + kSaltOffset,
                           kSealTexts.setup, timings);
  if (!cipher) return Error{cipher.error()};
  if (auto begun = cipher->begin(header + kNonceOffset); !begun)
    return Error{texts.wrong_passphrase};
  for (std::size_t done = 0; done < image->size();) {
    const std::size_t length = std::min(kPieceSize, image->size() - done);
    {
      BackupStopwatch watch(timings, &BackupTimings::file_io);
      if (auto read = read_whole(fd, image->data() + done, length); !read) {
        return Error{"Failed to read backup file: " + read.error()};
      }
    }
    BackupStopwatch watch(timings, &BackupTimings::cipher);
    // Decrypts in place, input and output being the same bytes. Until the tag is checked this
    // plaintext is unproven and must not leave the function.
    if (!cipher->update(image->data() + done, length, image->data() + done)) {
      return Error{texts.wrong_passphrase};
    }
    done += length;
  }
  std::uint8_t tag[kGcmTagSize];
  if (auto read = read_whole(fd, tag, sizeof tag); !read) {
    return Error{"Failed to read backup file: " + read.error()};
  }
  // A wrong key is noticed only here, since decrypting with it yields garbage rather than an
  // error.
  if (!cipher->finish_open(tag)) return Error{texts.wrong_passphrase};
  return image;
}

// Works on a file already in memory and decrypts it in one call. The length passed on includes the
// tag, at least 16 bytes once the size check has passed.
Result<SecretBytes> open_backup(const std::uint8_t* file, std::size_t size,
                                std::string_view passphrase, const BackupReaderTexts& texts,
                                BackupTimings* timings) {
  if (size < kMinBackupSize) return Error{texts.too_small};
  if (std::memcmp(file, kBackupSignature.data(), kBackupSignature.size()) != 0) {
    return Error{texts.bad_signature};
  }
  auto cipher = cipher_for(GcmCipher::Direction::kOpen, passphrase, file + kSaltOffset,
                           kSealTexts.setup, timings);
  if (!cipher) return Error{cipher.error()};
  BackupStopwatch watch(timings, &BackupTimings::cipher);
  auto image =
      cipher->open(file + kNonceOffset, file + kBackupHeaderSize, size - kBackupHeaderSize);
  if (!image) return Error{texts.wrong_passphrase};
  return std::move(*image);
}

}  // namespace orvelline
