/*
 * Checks that minisign keys and signatures are parsed, accepted and refused as they should be,
 * using two key pairs: one the verifier trusts and one foreign to it. Both pairs are set up once
 * for the suite and shared by the tests. Accepted cases go from signing through the fixture's
 * verify(); most refused ones take a good file apart into lines, change one place and encode it
 * again. Refusals also look for a word of the German message, so rewording an error can break
 * these tests.
 */
#include "updater/minisign_verify.hpp"

#include <gtest/gtest.h>

#ifdef _WIN32
#include "testing/premade_minisign.hpp"
#else
#include "testing/updater_fixtures.hpp"
#endif

namespace orvalen {
namespace {

using testing::fromBase64;
using testing::MinisignKeyPair;
using testing::toBase64;

// The lines of a base64-encoded minisign file, and back.
std::vector<std::string> decodedLines(const std::string& encoded) {
  std::vector<std::string> lines;
  std::string text = fromBase64(encoded);
  std::size_t start = 0;
  // Takes the text before each line feed: "a\nb\n" gives "a" and "b", with no empty third line.
  // Text after the last line feed is dropped, so a file has to end in one to come through whole.
  for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
    lines.push_back(text.substr(start, end - start));
  }
  return lines;
}
// Writes `ending` after the last line as well, so lines from decodedLines() joined with the
// default give back the same file.
std::string encodedLines(const std::vector<std::string>& lines, const std::string& ending = "\n") {
  std::string text;
  for (const std::string& line : lines) text += line + ending;
  return toBase64(text);
}

// Holds the key pairs as static members because gtest builds a new fixture object for each test,
// while the pairs have to outlast them.
class MinisignVerifyTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
#ifdef _WIN32
    // Made beforehand: minisign does not run under Wine.
    keys_ = std::make_unique<MinisignKeyPair>("a");
    others_ = std::make_unique<MinisignKeyPair>("b");
#else
    keys_ = std::make_unique<MinisignKeyPair>();
    others_ = std::make_unique<MinisignKeyPair>();
#endif
  }
  static void TearDownTestSuite() {
    keys_.reset();
    others_.reset();
  }

  // `by` defaults to the trusted pair. A default argument is evaluated at each call, so *keys_ is
  // read after SetUpTestSuite() has filled it. A key or signature that does not parse is returned
  // as the failure, before the data is looked at.
  static Status verify(const std::string& data, const std::string& signature,
                       const MinisignKeyPair& by = *keys_) {
    const auto key = ORVALEN_TRY(parseMinisignPublicKey(by.publicKey()));
    const auto parsed = ORVALEN_TRY(parseMinisignSignature(signature));
    return verifyMinisign(data, key, parsed);
  }

  // Pointers, so that the pairs are made in SetUpTestSuite() and not during static initialisation,
  // and can be released when the suite ends.
  static inline std::unique_ptr<MinisignKeyPair> keys_;
  static inline std::unique_ptr<MinisignKeyPair> others_;
  // The explicit length carries the string past the NUL in its third byte, where construction from
  // a plain C string would stop.
  const std::string package_ = std::string("MZ\x00\x01 package bytes\n", 20);
};

TEST_F(MinisignVerifyTest, AcceptsBothSignatureFormsOfTheMinisignTool) {
  for (const bool legacy : {false, true}) {
    const std::string signature = keys_->sign(package_, legacy);
    // Makes sure that the two rounds really cover both forms; otherwise the verification below
    // could pass twice on the same one.
    EXPECT_EQ(parseMinisignSignature(signature).value().prehashed, !legacy);
    const Status verified = verify(package_, signature);
    EXPECT_TRUE(verified.ok()) << (legacy ? "Ed: " : "ED: ") << verified.error();
  }
}

TEST_F(MinisignVerifyTest, AcceptsCarriageReturnLineFeedAndAnEmptyPackage) {
  // The lines were signed with bare line feeds. If the carriage return stayed on the trusted
  // comment, the global signature, which covers that comment, would no longer match.
  const std::string crlf = encodedLines(decodedLines(keys_->sign(package_)), "\r\n");
  EXPECT_TRUE(verify(package_, crlf).ok());
  for (const bool legacy : {false, true}) {
    EXPECT_TRUE(verify("", keys_->sign("", legacy)).ok());
  }
}

TEST_F(MinisignVerifyTest, RefusesWhatTheKeyDidNotSign) {
  struct Case {
    const char* name;
    std::string data;
    std::string signature;
    const char* mentions;
  };
  std::vector<std::string> commentChanged = decodedLines(keys_->sign(package_));
  // Index 2 is the trusted comment. The signature over the package still holds after this change,
  // so the refusal has to come from the global signature.
  commentChanged[2] += " (geändert)";
  std::string flipped = package_;
  // Flips one bit and keeps the length, so the content alone differs; the "one byte more" case
  // covers a changed length.
  flipped.back() ^= 0x01;
  const Case cases[] = {
      {"another key, ED", package_, others_->sign(package_), "anderen Schlüssel"},
      {"another key, Ed", package_, others_->sign(package_, true), "anderen Schlüssel"},
      {"tampered bytes, ED", flipped, keys_->sign(package_), "verändert"},
      {"tampered bytes, Ed", flipped, keys_->sign(package_, true), "verändert"},
      {"one byte more", package_ + "x", keys_->sign(package_), "verändert"},
      {"trusted comment changed", package_, encodedLines(commentChanged), "Kommentar"},
  };
  for (const Case& c : cases) {
    const Status verified = verify(c.data, c.signature);
    // Has to stop the test on an accepted signature, as the next check reads the error, which a
    // success does not have.
    ASSERT_FALSE(verified.ok()) << c.name;
    EXPECT_NE(verified.error().find(c.mentions), std::string::npos)
        << c.name << ": " << verified.error();
  }
}

TEST_F(MinisignVerifyTest, NamesBothKeyIdsWhenTheyDiffer) {
  const auto expected = parseMinisignPublicKey(keys_->publicKey()).value();
  const auto foreign = parseMinisignSignature(others_->sign(package_)).value();
  const Status verified = verifyMinisign(package_, expected, foreign);
  EXPECT_NE(verified.error().find(keyIdText(foreign.keyId)), std::string::npos);
  EXPECT_NE(verified.error().find(keyIdText(expected.keyId)), std::string::npos);
  // Written as minisign writes it into the key file's comment, which drops leading zeros.
  const std::string written = keyIdText(expected.keyId);
  // Skips as many digits as there are leading zeros: "00AB" is searched for as "AB". For an id of
  // zeros alone find_first_not_of gives npos, and the minimum then keeps the last digit; an empty
  // search text would be found in any file.
  EXPECT_NE(testing::readFile(keys_->publicKeyFile())
                .find(written.substr(std::min(written.find_first_not_of('0'), written.size() - 1))),
            std::string::npos);
}

TEST_F(MinisignVerifyTest, RefusesMalformedSignatureFiles) {
  const std::vector<std::string> good = decodedLines(keys_->sign(package_));
  // Works on a copy of the good lines, so each case differs from a valid file in one line and the
  // cases do not affect one another.
  const auto with = [&](std::size_t line, std::string text) {
    std::vector<std::string> lines = good;
    lines[line] = std::move(text);
    return encodedLines(lines);
  };
  // Decodes to 74 bytes: two for the algorithm, eight for the key id and 64 for the signature.
  // Cutting at 73 therefore drops one byte, and substr(2) keeps everything but the algorithm.
  const std::string signatureBytes = fromBase64(good[1]);
  const std::pair<const char*, std::string> cases[] = {
      {"not base64", "kein base64!"},
      {"not UTF-8",
       toBase64("untrusted comment: \xff\n" + good[1] + "\n" + good[2] + "\n" + good[3] + "\n")},
      {"three lines", encodedLines({good[0], good[1], good[2]})},
      {"five lines", encodedLines({good[0], good[1], good[2], good[3], "mehr"})},
      {"signature line too short", with(1, toBase64(signatureBytes.substr(0, 73)))},
      {"signature line not base64", with(1, "???")},
      {"unknown algorithm", with(1, toBase64("Xd" + signatureBytes.substr(2)))},
      {"no trusted comment prefix", with(2, "comment: file:package")},
      {"global signature too short", with(3, toBase64(std::string(63, 'g')))},
  };
  for (const auto& [name, signature] : cases) {
    const auto parsed = parseMinisignSignature(signature);
    EXPECT_FALSE(parsed.ok()) << name;
    // EXPECT_FALSE lets the loop go on after a wrongly accepted file, so the message is read just
    // when there is one.
    if (!parsed) {
      EXPECT_NE(parsed.error().find("Signatur"), std::string::npos) << parsed.error();
    }
  }
}

TEST_F(MinisignVerifyTest, RefusesMalformedPublicKeys) {
  const std::vector<std::string> good = decodedLines(keys_->publicKey());
  // 42 bytes: two for the algorithm, eight for the key id and 32 for the key. The length cases
  // below miss that by one byte in either direction, 43 and 41.
  const std::string keyBytes = fromBase64(good[1]);
  const std::pair<const char*, std::string> cases[] = {
      {"empty", ""},
      {"not base64", "RWQ"},
      {"only a comment", encodedLines({good[0]})},
      {"key line too long", encodedLines({good[0], toBase64(keyBytes + "x")})},
      {"key line too short", encodedLines({good[0], toBase64(keyBytes.substr(0, 41))})},
      {"unknown algorithm", encodedLines({good[0], toBase64("Ex" + keyBytes.substr(2))})},
  };
  for (const auto& [name, key] : cases) {
    const auto parsed = parseMinisignPublicKey(key);
    EXPECT_FALSE(parsed.ok()) << name;
    if (!parsed) {
      EXPECT_NE(parsed.error().find("Schlüssel"), std::string::npos) << parsed.error();
    }
  }
  // The configuration may carry a trailing line feed along with the 152 characters (148
  // when the key id begins with two zero digits, which minisign's comment leaves out).
  EXPECT_LE(keys_->publicKey().size(), 152u);
  EXPECT_TRUE(parseMinisignPublicKey(keys_->publicKey() + "\n").ok());
}

}  // namespace
}  // namespace orvalen
