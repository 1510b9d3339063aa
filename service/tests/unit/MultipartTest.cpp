#include "http/Multipart.h"
#include "store/DurableFile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

using namespace zibo::http;

namespace {

const std::string kBody =
    "preamble that is ignored\r\n"
    "--XyZ\r\n"
    "Content-Disposition: form-data; name=\"_method\"\r\n\r\n"
    "PUT\r\n"
    "--XyZ\r\n"
    "Content-Disposition: form-data; name=\"tags[]\"\r\n\r\n"
    "a\r\n"
    "--XyZ\r\n"
    "Content-Disposition: form-data; name=\"tags[]\"\r\n\r\n"
    "b\r\n"
    "--XyZ\r\n"
    "Content-Disposition: form-data; name=\"profile_picture\"; filename=\"me \\\"1\\\".png\"\r\n"
    "Content-Type: image/png\r\n\r\n"
    "\x89PNG\r\n-XyZ\r--XyZ\n--not-a-boundary\r\n\r\n"
    "--XyZ--\r\n";

// A holding folder of its own per test, removed afterwards.
class MultipartStreamTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = std::filesystem::temp_directory_path() /
              ("zibo-multipart-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(folder_);
    std::filesystem::create_directories(folder_);
  }
  void TearDown() override { std::filesystem::remove_all(folder_); }

  std::size_t filesWaiting() const {
    return static_cast<std::size_t>(std::distance(std::filesystem::directory_iterator(folder_), {}));
  }
  ReceivedForm read(std::string_view body, std::size_t pieceSize, FormLimits limits = {}) {
    MultipartStream stream("XyZ", folder_, limits);
    for (std::size_t at = 0; at < body.size(); at += pieceSize) stream.feed(body.substr(at, pieceSize));
    return stream.finish();
  }

  std::filesystem::path folder_;
};

std::string bytesOf(zibo::store::IncomingFile& file, const std::filesystem::path& target) {
  file.moveTo(target);
  std::ifstream in(target, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

}  // namespace

TEST(Multipart, ReadsTheBoundaryFromTheContentType) {
  EXPECT_EQ(multipartBoundary("multipart/form-data; boundary=XyZ"), "XyZ");
  // The media type matches in any letter case, other parameters may come first, and the quotes are
  // not part of the boundary.
  EXPECT_EQ(multipartBoundary("Multipart/Form-Data; charset=utf-8; boundary=\"a b\""), "a b");
  EXPECT_EQ(multipartBoundary("application/json"), std::nullopt);
  EXPECT_EQ(multipartBoundary("multipart/form-data"), std::nullopt);
}

TEST_F(MultipartStreamTest, SplitsFieldsAndFilesWhateverPiecesTheBodyArrivesIn) {
  // One byte at a time puts every delimiter across pieces; the others cut it elsewhere.
  for (std::size_t pieceSize : {std::size_t{1}, std::size_t{3}, std::size_t{7}, std::size_t{64}, kBody.size()}) {
    auto received = read(kBody, pieceSize);
    ASSERT_EQ(received.problem, FormProblem::None) << pieceSize;
    const auto& form = received.form;
    ASSERT_EQ(form.fields.size(), 3u);
    EXPECT_EQ(form.fields[0], std::make_pair(std::string("_method"), std::string("PUT")));
    EXPECT_EQ(form.fields[2].second, "b");
    const auto* file = form.file("profile_picture");
    ASSERT_TRUE(file);
    EXPECT_EQ(file->filename, "me \"1\".png");
    EXPECT_EQ(file->contentType, "image/png");
    const std::string content = "\x89PNG\r\n-XyZ\r--XyZ\n--not-a-boundary\r\n";
    EXPECT_EQ(file->size, content.size());
    EXPECT_EQ(file->head, content);
    EXPECT_EQ(bytesOf(file->bytes(), folder_ / ("kept-" + std::to_string(pieceSize))), content) << pieceSize;
  }
}

TEST_F(MultipartStreamTest, CountsButDropsAFileOverTheLimit) {
  const std::string big(5000, 'x');
  const std::string body = "--XyZ\r\nContent-Disposition: form-data; name=\"f\"; filename=\"big.bin\"\r\n\r\n" + big +
                           "\r\n--XyZ\r\nContent-Disposition: form-data; name=\"g\"; filename=\"small.bin\"\r\n\r\nok" +
                           "\r\n--XyZ--";
  FormLimits limits;
  limits.maxFileBytes = 4096;
  limits.headBytes = 4;
  auto received = read(body, 1000, limits);
  ASSERT_EQ(received.problem, FormProblem::None);
  const auto* dropped = received.form.file("f");
  ASSERT_TRUE(dropped);
  EXPECT_EQ(dropped->size, big.size());
  EXPECT_EQ(dropped->head, "xxxx");
  EXPECT_FALSE(dropped->content);
  EXPECT_THROW(dropped->bytes(), std::logic_error);
  ASSERT_TRUE(received.form.file("g")->content);
  EXPECT_EQ(filesWaiting(), 1u);
}

TEST_F(MultipartStreamTest, KeepsMemoryToAPieceWhileAFileStreamsToDisk) {
  MultipartStream stream("XyZ", folder_);
  stream.feed("--XyZ\r\nContent-Disposition: form-data; name=\"f\"; filename=\"a.bin\"\r\n\r\n");
  const std::string piece(64 * 1024, '\r');  // as many starts of a delimiter as can be
  for (int i = 0; i < 100; ++i) stream.feed(piece);
  stream.feed("\r\n--XyZ--\r\n");
  auto received = stream.finish();
  ASSERT_EQ(received.problem, FormProblem::None);
  EXPECT_EQ(received.form.file("f")->size, piece.size() * 100);
  EXPECT_EQ(received.form.file("f")->content->size(), piece.size() * 100);
}

TEST_F(MultipartStreamTest, RefusesBrokenOrOversizedBodiesAndLeavesNoFilesBehind) {
  const std::string file = "--XyZ\r\nContent-Disposition: form-data; name=\"f\"; filename=\"a\"\r\n\r\nbytes";
  FormLimits small;
  small.maxFieldBytes = 8;
  small.maxParts = 2;
  const std::string field = "--XyZ\r\nContent-Disposition: form-data; name=\"a\"\r\n\r\n1\r\n";
  const struct {
    std::string body;
    FormProblem problem;
  } cases[] = {
      {"no boundary at all", FormProblem::Malformed},
      {file, FormProblem::Malformed},  // cut short
      {"--XyZ\r\nContent-Disposition: form-data\r\n\r\nx\r\n--XyZ--", FormProblem::Malformed},
      {"--XyZ\r\nContent-Disposition: attachment; name=\"a\"\r\n\r\nx\r\n--XyZ--", FormProblem::Malformed},
      {"--XyZ\r\nno colon here\r\n\r\nx\r\n--XyZ--", FormProblem::Malformed},
      {"--XyZ\r\n\r\nno headers\r\n--XyZ--", FormProblem::Malformed},
      {"--XyZ junk\r\n", FormProblem::Malformed},
      {"--XyZ\r\nX-Long: " + std::string(20'000, 'h') + "\r\n\r\n", FormProblem::Malformed},
      {field + "--XyZ\r\nContent-Disposition: form-data; name=\"b\"\r\n\r\n123456789\r\n--XyZ--", FormProblem::FieldsTooLarge},
      {field + field + file + "\r\n--XyZ--", FormProblem::TooManyParts},
  };
  for (const auto& c : cases) {
    auto received = read(c.body, 5, small);
    EXPECT_EQ(received.problem, c.problem) << c.body.substr(0, 80);
    EXPECT_TRUE(received.form.files.empty());
    EXPECT_EQ(filesWaiting(), 0u) << c.body.substr(0, 80);
  }
  auto empty = read("--XyZ--\r\n", 3);
  EXPECT_EQ(empty.problem, FormProblem::None);
  EXPECT_TRUE(empty.form.fields.empty());
}

TEST_F(MultipartStreamTest, ReportsAFileThatCannotBeWritten) {
  MultipartStream stream("XyZ", folder_ / "missing");
  stream.feed("--XyZ\r\nContent-Disposition: form-data; name=\"f\"; filename=\"a\"\r\n\r\nx\r\n--XyZ--");
  auto received = stream.finish();
  EXPECT_EQ(received.problem, FormProblem::WriteFailed);
  EXPECT_THROW(std::rethrow_exception(received.writeFailure), zibo::store::FileWriteError);
}
