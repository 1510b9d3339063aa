#pragma once
// multipart/form-data bodies, read as they arrive: text fields are kept in memory (they are
// small), each file goes to its own temporary file as its bytes come in, so that a body of
// any size costs only a few kilobytes of memory.
#include <cstdint>
#include <exception>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace zibo::store {
class IncomingFile;
}

namespace zibo::http {

struct FormFile {
  std::string field;
  std::string filename;
  std::string contentType;
  std::uint64_t size = 0;  // bytes sent, also when they were not kept
  std::string head;        // the first bytes, which tell what the file really is
  // The bytes on disk; none when the file was over the size limit and was dropped.
  std::shared_ptr<store::IncomingFile> content;

  // The bytes on disk, for a file whose size was checked; throws when they were dropped.
  store::IncomingFile& bytes() const;
};

struct FormData {
  std::vector<std::pair<std::string, std::string>> fields;
  std::vector<FormFile> files;

  const FormFile* file(std::string_view field) const;
};

struct FormLimits {
  std::uint64_t maxFileBytes = 52'428'800;   // a larger file is counted but not kept
  std::size_t maxFieldBytes = 1024 * 1024;   // all text fields together
  std::size_t maxParts = 100;
  std::size_t maxPartHeaderBytes = 16 * 1024;
  std::size_t headBytes = 64;  // kept of each file in FormFile::head
};

enum class FormProblem { None, Malformed, TooManyParts, FieldsTooLarge, WriteFailed };

// A body as it was received: its fields and files, or why it could not be read.
struct ReceivedForm {
  FormData form;
  FormProblem problem = FormProblem::None;
  std::exception_ptr writeFailure;  // the store::FileWriteError, with WriteFailed
};

// The boundary parameter of a multipart Content-Type, if it has one.
std::optional<std::string> multipartBoundary(std::string_view contentType);

// Reads one body in pieces of any size. Nothing that arrives makes it throw: a problem is
// remembered, what was received so far is dropped, and the rest of the body is ignored.
class MultipartStream {
 public:
  MultipartStream(std::string_view boundary, std::filesystem::path holdingFolder, FormLimits limits = {});

  void feed(std::string_view bytes);
  // The end of the body: what it held, or its problem (a body cut short is malformed).
  ReceivedForm finish();

 private:
  enum class State { Preamble, AfterDelimiter, PartHeaders, PartContent, Epilogue, Failed };
  struct Part {
    bool isFile = false;
    std::string name;
    std::string value;  // text fields
    FormFile file;
  };

  // Each step consumes what it can from the buffer; false when it needs more bytes.
  bool step();
  bool startPart(std::string_view headers);
  void take(std::string_view content);
  void endPart();
  void fail(FormProblem problem);

  std::string delimiter_;  // "\r\n--" + boundary
  std::filesystem::path holdingFolder_;
  FormLimits limits_;
  State state_ = State::Preamble;
  std::string buffer_;
  std::size_t consumed_ = 0;
  std::optional<Part> part_;
  std::size_t parts_ = 0;
  std::size_t fieldBytes_ = 0;
  ReceivedForm result_;
};

}  // namespace zibo::http
