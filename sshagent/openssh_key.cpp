#include <openssl/crypto.h>
#include <openssl/evp.h>

#include <algorithm>
#include <cstring>
#include <memory>

#include "sshagent/bcrypt_pbkdf.h"
#include "sshagent/ssh_base64.h"
#include "sshagent/ssh_key_fields.h"
#include "sshagent/ssh_private_key.h"

namespace {

constexpr std::string_view kBegin = "-----BEGIN OPENSSH PRIVATE KEY-----";
constexpr std::string_view kEnd = "-----END OPENSSH PRIVATE KEY-----";
constexpr char kMagic[] = "openssh-key-v1";  // followed by its NUL
// ssh-keygen's default is 16; far more would hold the program for minutes.
constexpr uint32_t kMaxKdfRounds = 10000;

struct Cipher {
  std::string_view name;
  const EVP_CIPHER* (*evp)();
  size_t keySize, ivSize, tagSize;
};
constexpr Cipher kCiphers[] = {
    {"aes256-ctr", EVP_aes_256_ctr, 32, 16, 0},
    {"aes256-gcm@openssh.com", EVP_aes_256_gcm, 32, 12, 16},
};
constexpr size_t kCipherBlockSize = 16;
constexpr size_t kPlainBlockSize = 8;

const Cipher* FindCipher(std::string_view name) {
  for (const Cipher& cipher : kCiphers) {
    if (cipher.name == name) return &cipher;
  }
  return nullptr;
}

using CipherContext = std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)>;

// The private section's bytes under the passphrase's key; a GCM tag that
// does not match is a wrong passphrase as much as a damaged file.
SshKeyFault Decrypt(const Cipher& cipher, std::span<const uint8_t> kdfOptions, std::string_view passphrase,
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
  CipherContext context(EVP_CIPHER_CTX_new(), EVP_CIPHER_CTX_free);
  plain->assign(sealed.size(), 0);
  int written = 0, last = 0;
  bool ok =
      context != nullptr && EVP_DecryptInit_ex(context.get(), cipher.evp(), nullptr, nullptr, nullptr) == 1 &&
      (cipher.tagSize == 0 ||
       EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_SET_IVLEN, static_cast<int>(cipher.ivSize), nullptr) == 1) &&
      EVP_DecryptInit_ex(context.get(), nullptr, nullptr, keyAndIv.data(), keyAndIv.data() + cipher.keySize) == 1 &&
      EVP_DecryptUpdate(context.get(), plain->data(), &written, sealed.data(), static_cast<int>(sealed.size())) == 1;
  if (!ok) return SshKeyFault::kNoMemory;
  if (cipher.tagSize != 0) {
    uint8_t expected[16];
    memcpy(expected, tag.data(), tag.size());
    if (EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_SET_TAG, static_cast<int>(tag.size()), expected) != 1) {
      return SshKeyFault::kNoMemory;
    }
  }
  if (EVP_DecryptFinal_ex(context.get(), plain->data() + written, &last) != 1) return SshKeyFault::kWrongPassphrase;
  return SshKeyFault::kNone;
}

// The check words, one key, its comment and the padding 1, 2, 3, ...
SshKeyFault ReadPrivateSection(std::span<const uint8_t> section, size_t blockSize, bool encrypted,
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
  if (padding.size() >= blockSize) return SshKeyFault::kDamaged;
  for (size_t i = 0; i < padding.size(); ++i) {
    if (padding[i] != i + 1) return SshKeyFault::kDamaged;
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
    return ReadPrivateSection(section, kPlainBlockSize, false, publicBlob, key);
  }
  const Cipher* cipher = FindCipher(cipherName);
  if (cipher == nullptr) return SshKeyFault::kUnsupportedCipher;
  if (kdfName != "bcrypt" || section.size() % kCipherBlockSize != 0 || !reader.ReadBytes(cipher->tagSize, &tag) ||
      !reader.AtEnd()) {
    return SshKeyFault::kDamaged;
  }
  if (passphrase.empty()) return SshKeyFault::kNeedsPassphrase;
  WipingBytes plain;
  SshKeyFault fault = Decrypt(*cipher, kdfOptions, passphrase, section, tag, &plain);
  if (fault != SshKeyFault::kNone) return fault;
  return ReadPrivateSection(plain, kCipherBlockSize, true, publicBlob, key);
}
