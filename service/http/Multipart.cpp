/*
 * Takes the boundary from a Content-Type header and cuts a body held in memory into parts at its
 * delimiters. A part with a filename parameter becomes a file and the others become fields, with
 * their content copied byte for byte. A structural error discards the whole form, so callers never
 * get a partial one.
 */
#include "http/Multipart.h"

#include <algorithm>
#include <cctype>

namespace zibo::http {

namespace {

std::string lower(std::string_view s) {
  std::string out(s);
  // The unsigned char parameter matters: std::tolower is undefined for negative values other than
  // EOF.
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
  // The text before the first semicolon is the header's main value and is skipped: in `form-data;
  // name="a"` the search starts at `name`.
  std::size_t pos = 0;
  while (pos < header.size()) {
    auto semi = header.find(';', pos);
    if (semi == std::string_view::npos) return std::nullopt;
    pos = semi + 1;
    auto rest = trim(header.substr(pos));
    auto eq = rest.find('=');
    if (eq == std::string_view::npos) continue;
    // Only the header's side is lowercased, so `name` must be passed in lowercase.
    if (lower(trim(rest.substr(0, eq))) != name) continue;
    auto value = trim(rest.substr(eq + 1));
    if (!value.empty() && value.front() == '"') {
      std::string out;
      for (std::size_t i = 1; i < value.size(); ++i) {
        // A backslash makes the next character literal, so "a\"b" yields a"b.
        if (value[i] == '\\' && i + 1 < value.size()) {
          out.push_back(value[++i]);
        } else if (value[i] == '"') {
          return out;
        } else {
          out.push_back(value[i]);
        }
      }
      // The closing quote is missing, so the parameter counts as absent.
      return std::nullopt;
    }
    return std::string(value.substr(0, value.find(';')));
  }
  return std::nullopt;
}

}  // namespace

// Returns the first match; the pointer is valid only while `files` is unchanged.
const FormFile* FormData::file(std::string_view field) const {
  for (const auto& f : files)
    if (f.field == field) return &f;
  return nullptr;
}

std::optional<std::string> multipartBoundary(std::string_view contentType) {
  if (lower(trim(contentType.substr(0, contentType.find(';')))) != "multipart/form-data")
    return std::nullopt;
  auto boundary = headerParameter(contentType, "boundary");
  // 70 characters is the longest boundary the MIME standard allows.
  if (!boundary || boundary->empty() || boundary->size() > 70) return std::nullopt;
  return boundary;
}

std::optional<FormData> parseMultipart(std::string_view body, std::string_view boundary) {
  const std::string delimiter = "--" + std::string(boundary);
  FormData form;

  // Anything before the first delimiter is a preamble and is ignored.
  auto pos = body.find(delimiter);
  if (pos == std::string_view::npos) return std::nullopt;
  pos += delimiter.size();
  while (true) {
    // At the top of each round `pos` is just past a delimiter: "--" ends the form and a line break
    // starts another part. Text after the closing delimiter is not looked at.
    if (body.substr(pos, 2) == "--") return form;  // closing delimiter
    if (body.substr(pos, 2) != "\r\n") return std::nullopt;
    pos += 2;

    auto headersEnd = body.find("\r\n\r\n", pos);
    if (headersEnd == std::string_view::npos) return std::nullopt;
    std::string_view headers = body.substr(pos, headersEnd - pos);
    // The line break before a delimiter belongs to the delimiter, so it is searched for together
    // with it and stays out of the content. Line breaks inside an upload are kept.
    auto next = body.find("\r\n" + delimiter, headersEnd + 4);
    if (next == std::string_view::npos) return std::nullopt;
    std::string_view content = body.substr(headersEnd + 4, next - headersEnd - 4);

    std::optional<std::string> name;
    std::optional<std::string> filename;
    std::string contentType = "text/plain";
    while (!headers.empty()) {
      auto eol = headers.find("\r\n");
      std::string_view line = headers.substr(0, eol);
      headers = eol == std::string_view::npos ? std::string_view{} : headers.substr(eol + 2);
      auto colon = line.find(':');
      if (colon == std::string_view::npos) return std::nullopt;
      auto key = lower(trim(line.substr(0, colon)));
      auto value = trim(line.substr(colon + 1));
      if (key == "content-disposition") {
        if (lower(trim(value.substr(0, value.find(';')))) != "form-data") return std::nullopt;
        name = headerParameter(value, "name");
        filename = headerParameter(value, "filename");
      } else if (key == "content-type") {
        contentType = std::string(value);
      }
    }
    // A part without a content-disposition header ends here too, because nothing else sets the
    // name.
    if (!name) return std::nullopt;
    // The parameter's presence decides, not its text: filename="" still makes a file entry.
    if (filename) {
      form.files.push_back({*name, *filename, contentType, std::string(content)});
    } else {
      form.fields.emplace_back(*name, std::string(content));
    }
    // `next` is at the line break, so for boundary "X" this moves 2 + 3 characters, past
    // "\r\n--X".
    pos = next + 2 + delimiter.size();
  }
}

}  // namespace zibo::http
