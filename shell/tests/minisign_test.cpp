// Verification of archives signed by the minisign program: both signature forms, and every way
// a signature can be wrong.
#include <gtest/gtest.h>

#include "minisign_tool.h"
#include "temp_dir.h"
#include "update/minisign.h"
#include "update/update_error.h"

using namespace app_lib::update;

namespace {

// Keys and archive are made once for the whole suite, because each key costs a run of an external
// program. Tests share them, so a test that needs a changed archive alters its own copy.
class MinisignVerification : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    folder_ = std::make_unique<TempDir>();
    tool_ = std::make_unique<MinisignTool>(folder_->path());
    release_key_ = tool_->make_key("release");
    other_key_ = tool_->make_key("other");
    // The cast keeps the low eight bits, so i = 37 gives 259 and is stored as 3. The content is
    // the same on every run.
    for (int i = 0; i < 100'000; ++i) archive_.push_back(static_cast<std::uint8_t>(i * 7));
  }
  static void TearDownTestSuite() {
    tool_.reset();
    folder_.reset();
  }

  // Turns the outcome into text: empty when the signature is accepted, otherwise the message of
  // the UpdateError. The key is parsed inside the try, so a bad key is reported the same way,
  // while another exception type escapes and fails the test. The default key is evaluated at each
  // call, after SetUpTestSuite has filled it.
  static std::string failure(const std::vector<std::uint8_t>& data, const std::string& signature,
                             const std::string& key = release_key_) {
    try {
      verify_minisign(data, signature, MinisignPublicKey::from_base64_file(key));
      return "";
    } catch (const UpdateError& e) {
      return e.what();
    }
  }

  static inline std::unique_ptr<TempDir> folder_;
  static inline std::unique_ptr<MinisignTool> tool_;
  static inline std::string release_key_, other_key_;
  static inline std::vector<std::uint8_t> archive_;
};

TEST_F(MinisignVerification, AcceptsBothSignatureForms) {
  EXPECT_EQ(release_key_.size(), 152u) << "the configured key is the Base64 of the key file";
  EXPECT_EQ(failure(archive_, tool_->sign("release", archive_, /*prehashed=*/true)), "");
  EXPECT_EQ(failure(archive_, tool_->sign("release", archive_, /*prehashed=*/false)), "");
}

TEST_F(MinisignVerification, RefusesTamperedTruncatedAndForeignFiles) {
  for (const bool prehashed : {true, false}) {
    const auto signature = tool_->sign("release", archive_, prehashed);
    auto tampered = archive_;
    // Flips one bit and keeps the length, so a size comparison alone could not notice it; the
    // truncated copy covers the opposite case.
    tampered[5000] ^= 1;
    const std::vector<std::uint8_t> truncated(archive_.begin(), archive_.end() - 1);
    EXPECT_EQ(failure(tampered, signature), "the signature does not match the downloaded file") << prehashed;
    EXPECT_EQ(failure(truncated, signature), "the signature does not match the downloaded file") << prehashed;
    // rfind with position 0 matches only at the start, which makes this a prefix test and leaves
    // the rest of the message free. The mismatch is tried from both sides: a foreign key here, a
    // foreign signature below.
    EXPECT_EQ(failure(archive_, signature, other_key_).rfind("the signature was made by another key", 0), 0u);
    EXPECT_EQ(failure(archive_, tool_->sign("other", archive_, prehashed)).rfind("the signature was made by another key", 0), 0u);
  }
}

TEST_F(MinisignVerification, RefusesAnAlteredTrustedComment) {
  // Takes the plain text of the signature file, since the comment has to be edited before the
  // Base64 step.
  const auto file = tool_->signature_file("release", archive_);
  ASSERT_NE(file.find("trusted comment: zibo test release"), std::string::npos);
  auto altered = file;
  // The archive's own signature stays intact, so only the global signature, which also covers the
  // trusted comment, can expose this change.
  altered.replace(altered.find("zibo test release"), 4, "evil");
  EXPECT_EQ(failure(archive_, MinisignTool::base64(altered)), "the signature's trusted comment does not match its global signature");
}

TEST_F(MinisignVerification, RefusesMalformedSignaturesAndKeys) {
  EXPECT_EQ(failure(archive_, "not base64!"), "the signature is not valid Base64");
  // The outer Base64 is valid here, so the refusal has to come from the content: two lines, with
  // far too few bytes for a signature.
  EXPECT_EQ(failure(archive_, MinisignTool::base64("untrusted comment: x\nRWQ=\n")), "the signature is not a minisign signature file");
  EXPECT_THROW(MinisignPublicKey::from_base64_file(MinisignTool::base64("untrusted comment: x\nAAAA\n")), UpdateError);
  EXPECT_THROW(MinisignPublicKey::from_base64_file(""), UpdateError);
}

}  // namespace
