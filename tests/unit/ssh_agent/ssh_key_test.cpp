#include <gtest/gtest.h>
#include <openssl/evp.h>
#include <sys/stat.h>

#include <algorithm>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "ssh_agent/entry_ssh_key.h"
#include "ssh_agent/ssh_base64.h"
#include "ssh_agent/ssh_fingerprint.h"
#include "ssh_agent/ssh_private_key.h"
#include "ssh_agent/ssh_wire.h"
#include "tests/unit/core/scratch_dir.h"
#include "tests/unit/ssh_agent/openssh_tools.h"

namespace {

// Made for these tests only; no real key or password.
constexpr char kPassphrase[] = "test passphrase";

struct KeyCase {
  const char* name;
  std::vector<std::string> keygen;  // the type and extra ssh-keygen arguments
  bool encrypted;
  const char* type;
};

const KeyCase kKeyCases[] = {
    {"ed25519", {"ed25519"}, false, "ssh-ed25519"},
    {"ed25519_ctr", {"ed25519"}, true, "ssh-ed25519"},
    {"ed25519_gcm", {"ed25519", "-Z", "aes256-gcm@openssh.com"}, true, "ssh-ed25519"},
    {"ecdsa256", {"ecdsa", "-b", "256"}, false, "ecdsa-sha2-nistp256"},
    {"ecdsa384_ctr", {"ecdsa", "-b", "384"}, true, "ecdsa-sha2-nistp384"},
    {"ecdsa521_gcm", {"ecdsa", "-b", "521", "-Z", "aes256-gcm@openssh.com"}, true, "ecdsa-sha2-nistp521"},
    {"rsa", {"rsa", "-b", "2048"}, false, "ssh-rsa"},
    {"rsa_ctr", {"rsa", "-b", "2048"}, true, "ssh-rsa"},
    {"rsa_pkcs1", {"rsa", "-b", "2048", "-m", "PEM"}, false, "ssh-rsa"},
    {"rsa_pkcs1_encrypted", {"rsa", "-b", "2048", "-m", "PEM"}, true, "ssh-rsa"},
    {"rsa_pkcs8_encrypted", {"rsa", "-b", "2048", "-m", "PKCS8"}, true, "ssh-rsa"},
    {"ecdsa_sec1", {"ecdsa", "-b", "384", "-m", "PEM"}, false, "ecdsa-sha2-nistp384"},
    {"ecdsa_pkcs8_encrypted", {"ecdsa", "-b", "256", "-m", "PKCS8"}, true, "ecdsa-sha2-nistp256"},
};

constexpr std::string_view kOpenSshBegin = "-----BEGIN OPENSSH PRIVATE KEY-----\n";
constexpr std::string_view kOpenSshEnd = "-----END OPENSSH PRIVATE KEY-----";

// An OpenSSH key file's bytes, and back.
WipingBytes KeyFileBytes(const std::string& text) {
  size_t end = text.find(kOpenSshEnd);
  WipingBytes bytes;
  if (!text.starts_with(kOpenSshBegin) || end == std::string::npos ||
      !DecodeBase64(std::string_view(text).substr(kOpenSshBegin.size(), end - kOpenSshBegin.size()), &bytes)) {
    return {};
  }
  return bytes;
}

std::string Pem(std::string_view begin, std::span<const uint8_t> bytes, std::string_view end) {
  std::string encoded((bytes.size() + 2) / 3 * 4 + 1, '\0');
  encoded.resize(static_cast<size_t>(
      EVP_EncodeBlock(reinterpret_cast<unsigned char*>(encoded.data()), bytes.data(), static_cast<int>(bytes.size()))));
  std::string text(begin);
  for (size_t at = 0; at < encoded.size(); at += 70) text += encoded.substr(at, 70) + "\n";
  return text + std::string(end) + "\n";
}

std::string KeyFileText(std::span<const uint8_t> bytes) { return Pem(kOpenSshBegin, bytes, kOpenSshEnd); }

// An unencrypted Ed25519 key file with one bit of its secret seed changed:
// nothing in the file's structure shows it, only the public key the seed
// no longer makes.
std::string WithSeedByteFlipped(const std::string& text) {
  WipingBytes bytes = KeyFileBytes(text);
  // The public key is written three times: in the public blob, in the
  // private section, and after the seed in the 64-byte private key.
  // Magic, "none", "none", no options, one key, the blob's length, its
  // "ssh-ed25519" and the key's length come first.
  constexpr long kPublicKeyAt = 15 + 8 + 8 + 4 + 4 + 4 + 15 + 4;
  if (bytes.size() < kPublicKeyAt + 32) return {};
  std::vector<uint8_t> publicKey(bytes.begin() + kPublicKeyAt, bytes.begin() + kPublicKeyAt + 32);
  size_t found = 0, at = 0;
  for (int copy = 0; copy < 3; ++copy) {
    auto hit = std::search(bytes.begin() + static_cast<long>(at), bytes.end(), publicKey.begin(), publicKey.end());
    if (hit == bytes.end()) return {};
    found = static_cast<size_t>(hit - bytes.begin());
    at = found + 1;
  }
  bytes[found - 32] ^= 1;
  return KeyFileText(bytes);
}

// An unencrypted key file with 16 more bytes of padding after its comment,
// as PuTTYgen pads beyond OpenSSH's block: 1, 2, ... carried on.
std::string WithPuttyPadding(const std::string& text, std::string_view comment) {
  WipingBytes bytes = KeyFileBytes(text);
  WireReader reader(bytes);
  std::span<const uint8_t> skipped, section;
  uint32_t keys = 0;
  if (!reader.ReadBytes(15, &skipped) || !reader.ReadString(&skipped) || !reader.ReadString(&skipped) ||
      !reader.ReadString(&skipped) || !reader.ReadU32(&keys) || !reader.ReadString(&skipped)) {
    return {};
  }
  const size_t sectionAt = bytes.size() - reader.Rest().size();
  if (!reader.ReadString(&section) || !reader.AtEnd()) return {};
  auto commentAt = std::search(section.begin(), section.end(), comment.begin(), comment.end());
  if (commentAt == section.end()) return {};
  const size_t unpadded = static_cast<size_t>(commentAt - section.begin()) + comment.size();
  const size_t padding = section.size() - unpadded + 16;
  WipingBytes padded(bytes.begin(), bytes.begin() + static_cast<long>(sectionAt));
  PutU32(padded, static_cast<uint32_t>(unpadded + padding));
  padded.insert(padded.end(), section.begin(), section.begin() + static_cast<long>(unpadded));
  for (size_t i = 1; i <= padding; ++i) padded.push_back(static_cast<uint8_t>(i));
  return KeyFileText(padded);
}

// The same key file under a cipher name OpenSSH dropped long ago (of the
// same length, so nothing else moves).
std::string WithCipherRenamed(const std::string& text, std::string_view from, std::string_view to) {
  WipingBytes bytes = KeyFileBytes(text);
  auto at = std::search(bytes.begin(), bytes.end(), from.begin(), from.end());
  if (at == bytes.end() || from.size() != to.size()) return {};
  std::copy(to.begin(), to.end(), at);
  return KeyFileText(bytes);
}

// An Ed25519 key as PKCS#8 version 2 (RFC 5958), its public key included:
// OpenSSL's own version 1 file with the version raised and the key added.
std::string Ed25519Pkcs8WithPublicKey() {
  ToolRun made = RunTool({"openssl", "genpkey", "-algorithm", "ed25519", "-outform", "DER"});
  std::vector<uint8_t> der(made.out.begin(), made.out.end());
  if (made.status != 0 || der.size() != 48) return {};
  std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> key(
      EVP_PKEY_new_raw_private_key(EVP_PKEY_ED25519, nullptr, der.data() + 16, 32), EVP_PKEY_free);
  uint8_t publicKey[32];
  size_t size = sizeof publicKey;
  if (key == nullptr || EVP_PKEY_get_raw_public_key(key.get(), publicKey, &size) != 1) return {};
  der[1] = 0x51;
  der[4] = 1;
  der.insert(der.end(), {0x81, 0x21, 0x00});
  der.insert(der.end(), publicKey, publicKey + 32);
  return Pem("-----BEGIN PRIVATE KEY-----\n", der, "-----END PRIVATE KEY-----");
}

class SshKeyFiles : public ScratchDirTest, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(SshKeyFiles, ReadAsSshKeygenWroteThem) {
  const KeyCase& c = GetParam();
  std::string path = Path(c.name);
  std::string text = MakeKeyFile(path, c.keygen, c.encrypted ? kPassphrase : "", std::string("test key ") + c.name);
  ASSERT_FALSE(text.empty());
  SshPrivateKey key;
  ASSERT_EQ(ParseSshPrivateKey(text, c.encrypted ? kPassphrase : "", &key), SshKeyFault::kNone);
  EXPECT_EQ(key.type, c.type);
  EXPECT_EQ(SshFingerprint(key.publicBlob), KeygenFingerprint(path));
  // PEM files carry no comment; an entry gives its title instead.
  if (text.starts_with("-----BEGIN OPENSSH")) {
    EXPECT_EQ(key.comment, std::string("test key ") + c.name);
  }
  if (!c.encrypted) return;
  EXPECT_EQ(ParseSshPrivateKey(text, "", &key), SshKeyFault::kNeedsPassphrase);
  EXPECT_EQ(ParseSshPrivateKey(text, "not the passphrase", &key), SshKeyFault::kWrongPassphrase);
}

INSTANTIATE_TEST_SUITE_P(EveryType, SshKeyFiles, ::testing::ValuesIn(kKeyCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Every cipher the installed OpenSSH lists is one ssh-keygen -Z writes;
// each key opens with its passphrase and names the key ssh-keygen names.
class SshKeyForms : public ScratchDirTest {};

TEST_F(SshKeyForms, EveryCipherSshKeygenWritesOpens) {
  ToolRun listed = RunTool({"ssh", "-Q", "cipher"});
  ASSERT_EQ(listed.status, 0);
  std::istringstream lines(listed.out);
  std::set<std::string> ciphers;
  for (std::string name; std::getline(lines, name);) ciphers.insert(name);
  for (const char* known :
       {"3des-cbc", "aes128-cbc", "aes192-cbc", "aes256-cbc", "aes128-ctr", "aes192-ctr", "aes256-ctr",
        "aes128-gcm@openssh.com", "aes256-gcm@openssh.com", "chacha20-poly1305@openssh.com"}) {
    EXPECT_TRUE(ciphers.contains(known)) << known;
  }
  const std::vector<std::vector<std::string>> kTypes = {{"ed25519"}, {"ecdsa", "-b", "384"}, {"rsa", "-b", "2048"}};
  size_t turn = 0;
  for (const std::string& cipher : ciphers) {
    std::vector<std::string> keygen = kTypes[turn++ % kTypes.size()];
    keygen.insert(keygen.end(), {"-Z", cipher});
    std::string path = Path(cipher);
    std::string text = MakeKeyFile(path, keygen, kPassphrase, "under " + cipher);
    ASSERT_FALSE(text.empty()) << cipher;
    SshPrivateKey key;
    ASSERT_EQ(ParseSshPrivateKey(text, kPassphrase, &key), SshKeyFault::kNone) << cipher;
    EXPECT_EQ(SshFingerprint(key.publicBlob), KeygenFingerprint(path)) << cipher;
    EXPECT_EQ(key.comment, "under " + cipher);
    EXPECT_EQ(ParseSshPrivateKey(text, "not the passphrase", &key), SshKeyFault::kWrongPassphrase) << cipher;
  }
}

// PuTTYgen's OpenSSH export pads past OpenSSH's block; ssh-keygen -y reads
// it, and so does Quillbox, as the same key.
TEST_F(SshKeyForms, MorePaddingThanOpenSshWritesIsRead) {
  for (const char* type : {"ed25519", "ecdsa", "rsa"}) {
    std::string path = Path(type);
    std::vector<std::string> keygen = {type};
    if (keygen[0] == "rsa") keygen.insert(keygen.end(), {"-b", "2048"});
    std::string padded = WithPuttyPadding(MakeKeyFile(path, keygen, "", "padded"), "padded");
    ASSERT_FALSE(padded.empty()) << type;
    WriteTextFile(path, padded);
    ToolRun derived = RunTool({"ssh-keygen", "-y", "-f", path});
    EXPECT_EQ(derived.status, 0) << type << ": " << derived.out;
    SshPrivateKey key;
    ASSERT_EQ(ParseSshPrivateKey(padded, "", &key), SshKeyFault::kNone) << type;
    EXPECT_EQ(SshFingerprint(key.publicBlob), KeygenFingerprint(path)) << type;
    EXPECT_EQ(key.comment, "padded");
  }
}

class SshKeyFaults : public ScratchDirTest {};

TEST_F(SshKeyFaults, DamageUnsupportedKindsAndForeignTextAreToldApart) {
  std::string plain = MakeKeyFile(Path("plain"), {"ed25519"}, "", "c");
  std::string arcfour =
      WithCipherRenamed(MakeKeyFile(Path("ctr"), {"ed25519"}, kPassphrase, "c"), "aes256-ctr", "arcfour256");
  ToolRun x25519 = RunTool({"openssl", "genpkey", "-algorithm", "X25519"});
  ASSERT_FALSE(plain.empty());
  ASSERT_FALSE(arcfour.empty());
  ASSERT_EQ(x25519.status, 0);
  WipingBytes outOfSequence = KeyFileBytes(WithPuttyPadding(plain, "c"));
  ASSERT_FALSE(outOfSequence.empty());
  outOfSequence.back() ^= 0x40;
  std::string paddedWrong = KeyFileText(outOfSequence);

  std::string flipped = WithSeedByteFlipped(plain);
  std::string cut = plain.substr(0, plain.size() / 2) + "\n-----END OPENSSH PRIVATE KEY-----\n";

  struct {
    const char* what;
    std::string text;
    SshKeyFault fault;
  } cases[] = {
      {"a bit of the secret changed", flipped, SshKeyFault::kDamaged},
      {"cut in half", cut, SshKeyFault::kDamaged},
      {"not Base64", "-----BEGIN OPENSSH PRIVATE KEY-----\n!!!!\n-----END OPENSSH PRIVATE KEY-----\n",
       SshKeyFault::kDamaged},
      {"a cipher OpenSSH dropped", arcfour, SshKeyFault::kUnsupportedCipher},
      {"padding out of sequence", paddedWrong, SshKeyFault::kDamaged},
      {"another algorithm", x25519.out, SshKeyFault::kUnsupportedType},
      {"a public key", "ssh-ed25519 AAAAC3NzaC1lZDI1NTE5AAAAIA== c\n", SshKeyFault::kNotAKey},
      {"empty", "", SshKeyFault::kNotAKey},
  };
  for (const auto& c : cases) {
    SshPrivateKey key;
    EXPECT_EQ(ParseSshPrivateKey(c.text, kPassphrase, &key), c.fault) << c.what;
  }
}

// OpenSSL 3.0 reads no PKCS#8 version 2, so neither does ssh-keygen: such a
// key is told as what it is. Where OpenSSL reads it, so does Quillbox.
TEST_F(SshKeyFaults, AnEd25519Pkcs8KeyWithItsPublicKeyIsToldByKind) {
  std::string text = Ed25519Pkcs8WithPublicKey();
  ASSERT_FALSE(text.empty());
  std::string path = Path("v2");
  WriteTextFile(path, text);
  chmod(path.c_str(), 0600);
  ToolRun derived = RunTool({"ssh-keygen", "-y", "-f", path});
  SshPrivateKey key;
  SshKeyFault fault = ParseSshPrivateKey(text, "", &key);
  if (derived.status == 0) {
    EXPECT_EQ(fault, SshKeyFault::kNone);
    return;
  }
  EXPECT_EQ(fault, SshKeyFault::kEd25519Pkcs8WithPublicKey);
  Entry entry;
  entry.title = "Signer";
  EXPECT_EQ(SshKeyFaultMessage(entry, fault),
            "Entry \"Signer\": the SSH key is an Ed25519 key in PKCS#8 form with its public key included, which the "
            "installed OpenSSL cannot read (the form without the public key, or OpenSSH's own, can be read).");
}

TEST_F(SshKeyFaults, AnEntryTakesAKeyOnlyWhenItOpensWithItsPassword) {
  std::string text = MakeKeyFile(Path("k"), {"ed25519"}, kPassphrase, "");
  Entry entry;
  entry.title = "Build server";
  entry.password = "wrong";
  SshPrivateKey key;
  EXPECT_EQ(PutSshKey(entry, text, &key), SshKeyFault::kWrongPassphrase);
  EXPECT_TRUE(entry.fields.empty());
  EXPECT_EQ(SshKeyFaultMessage(entry, SshKeyFault::kWrongPassphrase),
            "Entry \"Build server\": the SSH key does not open with the entry's password.");

  entry.password = kPassphrase;
  ASSERT_EQ(PutSshKey(entry, text, &key), SshKeyFault::kNone);
  const CustomField* field = entry.FindField(kSshKeyField);
  ASSERT_NE(field, nullptr);
  EXPECT_TRUE(field->isProtected);
  EXPECT_EQ(key.comment, "Build server");
  EntrySshOptions options = ReadSshOptions(entry);
  EXPECT_TRUE(options.addAtLogIn);
  EXPECT_EQ(options.removeAfterSeconds, 0u);
  EXPECT_FALSE(options.askBeforeUse);

  WriteSshOptions(entry, {false, 90, true});
  ASSERT_EQ(PutSshKey(entry, text, &key), SshKeyFault::kNone);
  options = ReadSshOptions(entry);
  EXPECT_FALSE(options.addAtLogIn) << "a new key keeps the options chosen";
  EXPECT_EQ(options.removeAfterSeconds, 90u);
  EXPECT_TRUE(options.askBeforeUse);
}

}  // namespace
