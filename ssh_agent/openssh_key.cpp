#include <algorithm>
#include <cstring>

#include "crypto/openssh_cipher.h"
#include "ssh_agent/bcrypt_pbkdf.h"
#include "ssh_agent/ssh_base64.h"
#include "ssh_agent/ssh_key_fields.h"
#include "ssh_agent/ssh_private_key.h"

namespace {

constexpr std::string_view kBegin = "-----BEGIN OPENSSH PRIVATE KEY-----";
constexpr std::string_view kEnd = "-----END OPENSSH PRIVATE KEY-----";
constexpr char kMagic[] = "openssh-key-v1";  // followed by its NUL
// ssh-keygen's default is 16; far more would hold the program for minutes.
constexpr uint32_t kMaxKdfRounds = 10000;
constexpr size_t kPlainBlockSize = 8;

// The private section's bytes under the passphrase's key; a tag that does
// not match is a wrong passphrase as much as a damaged file.
SshKeyFault Decrypt(const OpenSshCipher& cipher, std::span<const uint8_t> kdfOptions, std::string_view passphrase,
                    std::span<const uint8_t> sealed, std::span<const uint8_t> tag, WipingBytes* plain) {
  WireReader options(kdfOptions);
  std::span<const uint8_t> salt;
  uint32_t rounds = 0;
  if (!options.ReadString(&salt) || !options.ReadU32(&rounds) || !options.AtEnd() || salt.empty() || rounds == 0 ||
      rounds > kMaxKdfRounds) {
    return SshKeyFault::kDamaged;
  }
  WipingBytes keyAndIv(cipher.keySize + cipher.ivSize);
  if (!BcryptPbkdf(AsBytes(passphrase), salt, rounds, keyAndIv)) return SshKeyFault::kNoMemory;
  plain->assign(sealed.size(), 0);
  switch (OpenOpenSshSection(cipher, keyAndIv, sealed, tag, *plain)) {
    case OpenSshOpen::kOpened:
      return SshKeyFault::kNone;
    case OpenSshOpen::kTagMismatch:
      return SshKeyFault::kWrongPassphrase;
    case OpenSshOpen::kFailed:
      break;
  }
  return SshKeyFault::kNoMemory;
}

// The check words, one key, its comment and the padding 1, 2, 3, ...
// OpenSSH pads to the next block, PuTTYgen further; OpenSSH reads any
// length of it, and so does this.
SshKeyFault ReadPrivateSection(std::span<const uint8_t> section, bool encrypted,
                               std::span<const uint8_t> outerPublicBlob, SshPrivateKey* key) {
  WireReader reader(section);
  uint32_t check1 = 0, check2 = 0;
  if (!reader.ReadU32(&check1) || !reader.ReadU32(&check2)) return SshKeyFault::kDamaged;
  if (check1 != check2) return encrypted ? SshKeyFault::kWrongPassphrase : SshKeyFault::kDamaged;
  std::string_view type, comment;
  if (!reader.ReadString(&type)) return SshKeyFault::kDamaged;
  SshKeyFault fault = ReadSshKeyFields(type, reader, key);
  if (fault != SshKeyFault::kNone) return fault;
  if (!reader.ReadString(&comment)) return SshKeyFault::kDamaged;
  std::span<const uint8_t> padding = reader.Rest();
  for (size_t i = 0; i < padding.size(); ++i) {
    if (padding[i] != static_cast<uint8_t>(i + 1)) return SshKeyFault::kDamaged;
  }
  if (!std::equal(outerPublicBlob.begin(), outerPublicBlob.end(), key->publicBlob.begin(), key->publicBlob.end())) {
    return SshKeyFault::kDamaged;
  }
  key->comment = comment;
  return SshKeyFault::kNone;
}

}  // namespace

SshKeyFault ParseOpenSshKey(std::string_view text, std::string_view passphrase, SshPrivateKey* key) {
  size_t begin = text.find(kBegin);
  size_t end = text.find(kEnd);
  if (begin == std::string_view::npos || end == std::string_view::npos || end < begin) return SshKeyFault::kNotAKey;
  WipingBytes decoded;
  if (!DecodeBase64(text.substr(begin + kBegin.size(), end - begin - kBegin.size()), &decoded)) {
    return SshKeyFault::kDamaged;
  }
  WireReader reader(decoded);
  std::span<const uint8_t> magic, kdfOptions, publicBlob, section, tag;
  std::string_view cipherName, kdfName;
  uint32_t keyCount = 0;
  if (!reader.ReadBytes(sizeof kMagic, &magic) || memcmp(magic.data(), kMagic, sizeof kMagic) != 0 ||
      !reader.ReadString(&cipherName) || !reader.ReadString(&kdfName) || !reader.ReadString(&kdfOptions) ||
      !reader.ReadU32(&keyCount) || keyCount != 1 || !reader.ReadString(&publicBlob) || !reader.ReadString(&section)) {
    return SshKeyFault::kDamaged;
  }
  if (cipherName == "none") {
    if (kdfName != "none" || !reader.AtEnd() || section.size() % kPlainBlockSize != 0) return SshKeyFault::kDamaged;
    return ReadPrivateSection(section, false, publicBlob, key);
  }
  const OpenSshCipher* cipher = FindOpenSshCipher(cipherName);
  if (cipher == nullptr) return SshKeyFault::kUnsupportedCipher;
  if (kdfName != "bcrypt" || section.size() % cipher->blockSize != 0 || !reader.ReadBytes(cipher->tagSize, &tag) ||
      !reader.AtEnd()) {
    return SshKeyFault::kDamaged;
  }
  if (passphrase.empty()) return SshKeyFault::kNeedsPassphrase;
  WipingBytes plain;
  SshKeyFault fault = Decrypt(*cipher, kdfOptions, passphrase, section, tag, &plain);
  if (fault != SshKeyFault::kNone) return fault;
  return ReadPrivateSection(plain, true, publicBlob, key);
}
