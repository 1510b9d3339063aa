/*
 * Parses a multipart/form-data body piece by piece. feed() appends bytes to buffer_ and repeats
 * step(), which moves consumed_ forward and takes state_ from Preamble through AfterDelimiter,
 * PartHeaders and PartContent, back to AfterDelimiter after each part, until Epilogue or Failed.
 * startPart() opens part_, take() fills it and endPart() moves it into result_, which finish()
 * hands out. Malformed input, exceeded limits and file write errors are recorded in result_ for
 * the caller to judge.
 */
#include "http/Multipart.h"

#include "store/DurableFile.h"

#include <algorithm>
#include <cctype>
#include <stdexcept>

namespace zibo::http {

namespace {

std::string lower(std::string_view s) {
  std::string out(s);
  std::transform(out.begin(), out.end(), out.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return out;
}

std::string_view trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

// Reads `name="value"` or `name=value` parameters of a header such as Content-Disposition.
std::optional<std::string> headerParameter(std::string_view header, std::string_view name) {
  // Text before the first semicolon is the header's main value and is skipped. In form-data;
  // name="f"; filename=a.txt, a search for filename passes over name and returns a.txt. The name
  // asked for must be in lower case.
  std::size_t pos = 0;
  while (pos < header.size()) {
    auto semi = header.find(';', pos);
    if (semi == std::string_view::npos) return std::nullopt;
    pos = semi + 1;
    auto rest = trim(header.substr(pos));
    auto eq = rest.find('=');
    if (eq == std::string_view::npos) continue;
    if (lower(trim(rest.substr(0, eq))) != name) continue;
    auto value = trim(rest.substr(eq + 1));
    if (!value.empty() && value.front() == '"') {
      std::string out;
      for (std::size_t i = 1; i < value.size(); ++i) {
        if (value[i] == '\\' && i + 1 < value.size()) {
          out.push_back(value[++i]);
        } else if (value[i] == '"') {
          return out;
        } else {
          out.push_back(value[i]);
        }
      }
      return std::nullopt;
    }
    return std::string(value.substr(0, value.find(';')));
  }
  return std::nullopt;
}

}  // namespace

store::IncomingFile& FormFile::bytes() const {
  // take() drops content once a file outgrows maxFileBytes, so callers have to check it before
  // asking for the bytes.
  if (!content) throw std::logic_error("the file " + filename + " was too large to keep");
  return *content;
}

const FormFile* FormData::file(std::string_view field) const {
  // Returns the first of several files under one field; the pointer lasts only while the files
  // list is unchanged.
  for (const auto& f : files)
    if (f.field == field) return &f;
  return nullptr;
}

std::optional<std::string> multipartBoundary(std::string_view contentType) {
  if (lower(trim(contentType.substr(0, contentType.find(';')))) != "multipart/form-data")
    return std::nullopt;
  auto boundary = headerParameter(contentType, "boundary");
  // RFC 2046 allows at most 70 characters. On nullopt, HttpSession reads the body as an ordinary
  // one.
  if (!boundary || boundary->empty() || boundary->size() > 70) return std::nullopt;
  return boundary;
}

// The line break before a delimiter belongs to it, not to the content: for boundary abc the
// delimiter is CR, LF, two dashes and abc, 7 characters.
MultipartStream::MultipartStream(std::string_view boundary, std::filesystem::path holdingFolder, FormLimits limits)
    : delimiter_("\r\n--" + std::string(boundary)), holdingFolder_(std::move(holdingFolder)), limits_(limits) {}

void MultipartStream::feed(std::string_view bytes) {
  if (state_ == State::Failed || state_ == State::Epilogue) return;
  buffer_.append(bytes);
  while (step()) {
  }
  if (state_ == State::Failed || state_ == State::Epilogue) {
    buffer_.clear();
    consumed_ = 0;
    return;
  }
  buffer_.erase(0, consumed_);
  consumed_ = 0;
}

ReceivedForm MultipartStream::finish() {
  // A body that stops before its closing delimiter ends up here as malformed.
  if (state_ != State::Epilogue) fail(FormProblem::Malformed);
  return std::move(result_);
}

// True asks feed() to call again; false means more bytes are needed or parsing has ended. The view
// rest points into buffer_, which fail() empties, so nothing may read it after a failure.
bool MultipartStream::step() {
  const std::string_view rest = std::string_view(buffer_).substr(consumed_);
  switch (state_) {
    case State::Preamble: {
      // The first delimiter may open the body, without the line break before it.
      const auto opening = std::string_view(delimiter_).substr(2);
      const auto at = rest.find(opening);
      // With boundary abc the opening has 5 characters: of 12 unmatched bytes 8 are passed and 4
      // kept.
      if (at == std::string_view::npos) {
        // Only what could be the start of the delimiter is worth keeping.
        if (rest.size() >= opening.size()) consumed_ += rest.size() - (opening.size() - 1);
        return false;
      }
      consumed_ += at + opening.size();
      state_ = State::AfterDelimiter;
      return true;
    }
    case State::AfterDelimiter:
      // Two bytes tell the closing dashes from the line break before another part.
      if (rest.size() < 2) return false;
      if (rest.substr(0, 2) == "--") {
        state_ = State::Epilogue;
        return false;
      }
      if (rest.substr(0, 2) != "\r\n") {
        fail(FormProblem::Malformed);
        return false;
      }
      consumed_ += 2;
      state_ = State::PartHeaders;
      return true;
    case State::PartHeaders: {
      const auto end = rest.find("\r\n\r\n");
      // Checked on unfinished headers too, so a header block that never ends cannot grow buffer_
      // without bound.
      const bool tooLong = (end == std::string_view::npos ? rest.size() : end) > limits_.maxPartHeaderBytes;
      // A part without headers has no name, so it cannot be a form field.
      if (tooLong || rest.starts_with("\r\n")) {
        fail(FormProblem::Malformed);
        return false;
      }
      if (end == std::string_view::npos) return false;
      if (!startPart(rest.substr(0, end))) return false;
      consumed_ += end + 4;
      state_ = State::PartContent;
      return true;
    }
    case State::PartContent: {
      const auto at = rest.find(delimiter_);
      if (at == std::string_view::npos) {
        // The end may hold the start of the delimiter: keep it for the next piece.
        const auto keep = delimiter_.size() - 1;
        // For boundary abc keep is 6: of 100 unmatched bytes 94 go to take() and 6 wait for the
        // next piece.
        if (rest.size() <= keep) return false;
        take(rest.substr(0, rest.size() - keep));
        // fail() has already reset consumed_ and emptied buffer_; advancing now would point past
        // its end.
        if (state_ != State::Failed) consumed_ += rest.size() - keep;
        return false;
      }
      take(rest.substr(0, at));
      if (state_ == State::Failed) return false;
      endPart();
      consumed_ += at + delimiter_.size();
      state_ = State::AfterDelimiter;
      return true;
    }
    case State::Epilogue:
    case State::Failed:
      return false;
  }
  return false;
}

bool MultipartStream::startPart(std::string_view headers) {
  Part part;
  bool named = false;
  std::optional<std::string> filename;
  std::string contentType = "text/plain";
  while (!headers.empty()) {
    const auto eol = headers.find("\r\n");
    const auto line = headers.substr(0, eol);
    headers = eol == std::string_view::npos ? std::string_view{} : headers.substr(eol + 2);
    const auto colon = line.find(':');
    if (colon == std::string_view::npos) {
      fail(FormProblem::Malformed);
      return false;
    }
    const auto key = lower(trim(line.substr(0, colon)));
    const auto value = trim(line.substr(colon + 1));
    if (key == "content-disposition") {
      if (lower(trim(value.substr(0, value.find(';')))) != "form-data") {
        fail(FormProblem::Malformed);
        return false;
      }
      auto name = headerParameter(value, "name");
      named = name.has_value();
      part.name = name.value_or("");
      filename = headerParameter(value, "filename");
    } else if (key == "content-type") {
      contentType = std::string(value);
    }
  }
  if (!named) {
    fail(FormProblem::Malformed);
    return false;
  }
  if (++parts_ > limits_.maxParts) {
    fail(FormProblem::TooManyParts);
    return false;
  }
  // A filename parameter, even an empty one, makes the part a file.
  if (filename) {
    part.isFile = true;
    part.file.field = part.name;
    part.file.filename = *filename;
    part.file.contentType = contentType;
    try {
      part.file.content = std::make_shared<store::IncomingFile>(holdingFolder_);
    } catch (const store::FileWriteError&) {
      // fail() clears the form but leaves writeFailure alone, so the cause still reaches the
      // caller of finish().
      result_.writeFailure = std::current_exception();
      fail(FormProblem::WriteFailed);
      return false;
    }
  }
  part_ = std::move(part);
  return true;
}

void MultipartStream::take(std::string_view content) {
  if (content.empty() || !part_) return;
  if (!part_->isFile) {
    // Summed over all text fields of the form, not per field.
    fieldBytes_ += content.size();
    if (fieldBytes_ > limits_.maxFieldBytes) return fail(FormProblem::FieldsTooLarge);
    part_->value.append(content);
    return;
  }
  auto& file = part_->file;
  file.size += content.size();
  // With headBytes at 16 and 10 bytes held, a piece of 20 adds 6.
  if (file.head.size() < limits_.headBytes)
    file.head.append(content.substr(0, limits_.headBytes - file.head.size()));
  if (!file.content) return;
  // Too large to keep: it is still counted, so that the answer can name it.
  if (file.size > limits_.maxFileBytes) {
    // This does not fail the form: later pieces and parts are still read.
    file.content.reset();
    return;
  }
  try {
    file.content->append(content);
  } catch (const store::FileWriteError&) {
    result_.writeFailure = std::current_exception();
    fail(FormProblem::WriteFailed);
  }
}

void MultipartStream::endPart() {
  if (!part_) return;
  if (part_->isFile) result_.form.files.push_back(std::move(part_->file));
  else result_.form.fields.emplace_back(std::move(part_->name), std::move(part_->value));
  part_.reset();
}

void MultipartStream::fail(FormProblem problem) {
  // The first problem wins; later calls, such as the one in finish(), change nothing.
  if (state_ == State::Failed) return;
  state_ = State::Failed;
  result_.problem = problem;
  // Files received so far are removed now, not when the request ends.
  result_.form = {};
  part_.reset();
  buffer_.clear();
  buffer_.shrink_to_fit();
  consumed_ = 0;
}

}  // namespace zibo::http
