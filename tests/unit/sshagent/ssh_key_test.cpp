#include <gtest/gtest.h>
#include <openssl/evp.h>

#include <algorithm>

#include <string>
#include <vector>

#include "sshagent/entry_ssh_key.h"
#include "sshagent/ssh_base64.h"
#include "sshagent/ssh_fingerprint.h"
#include "sshagent/ssh_private_key.h"
#include "tests/unit/core/scratch_dir.h"
#include "tests/unit/sshagent/openssh_tools.h"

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

// An unencrypted Ed25519 key file with one bit of its secret seed changed:
// nothing in the file's structure shows it, only the public key the seed
// no longer makes.
std::string WithSeedByteFlipped(const std::string& text) {
  constexpr std::string_view kBegin = "-----BEGIN OPENSSH PRIVATE KEY-----\n";
  constexpr std::string_view kEnd = "-----END OPENSSH PRIVATE KEY-----";
  size_t end = text.find(kEnd);
  WipingBytes bytes;
  if (!text.starts_with(kBegin) || end == std::string::npos ||
      !DecodeBase64(std::string_view(text).substr(kBegin.size(), end - kBegin.size()), &bytes)) {
    return {};
  }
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
  std::string encoded((bytes.size() + 2) / 3 * 4 + 1, '\0');
  encoded.resize(static_cast<size_t>(
      EVP_EncodeBlock(reinterpret_cast<unsigned char*>(encoded.data()), bytes.data(), static_cast<int>(bytes.size()))));
  return std::string(kBegin) + encoded + "\n" + std::string(kEnd) + "\n";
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

class SshKeyFaults : public ScratchDirTest {};

TEST_F(SshKeyFaults, DamageUnsupportedKindsAndForeignTextAreToldApart) {
  std::string plain = MakeKeyFile(Path("plain"), {"ed25519"}, "", "c");
  std::string aes128 = MakeKeyFile(Path("aes128"), {"ed25519", "-Z", "aes128-ctr"}, kPassphrase, "c");
  ToolRun x25519 = RunTool({"openssl", "genpkey", "-algorithm", "X25519"});
  ASSERT_FALSE(plain.empty());
  ASSERT_FALSE(aes128.empty());
  ASSERT_EQ(x25519.status, 0);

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
      {"another cipher", aes128, SshKeyFault::kUnsupportedCipher},
      {"another algorithm", x25519.out, SshKeyFault::kUnsupportedType},
      {"a public key", "ssh-ed25519 AAAAC3NzaC1lZDI1NTE5AAAAIA== c\n", SshKeyFault::kNotAKey},
      {"empty", "", SshKeyFault::kNotAKey},
  };
  for (const auto& c : cases) {
    SshPrivateKey key;
    EXPECT_EQ(ParseSshPrivateKey(c.text, kPassphrase, &key), c.fault) << c.what;
  }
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
