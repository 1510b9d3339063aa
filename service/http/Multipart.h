#pragma once
// multipart/form-data bodies: text fields and uploaded files.
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace zibo::http {

struct FormFile {
  std::string field;
  std::string filename;
  std::string contentType;
  std::string data;
};

struct FormData {
  std::vector<std::pair<std::string, std::string>> fields;
  std::vector<FormFile> files;

  const FormFile* file(std::string_view field) const;
};

// The boundary parameter of a multipart Content-Type, if it has one.
std::optional<std::string> multipartBoundary(std::string_view contentType);

// Parses a whole body; nullopt when it is not well-formed multipart with that boundary.
std::optional<FormData> parseMultipart(std::string_view body, std::string_view boundary);

}  // namespace zibo::http
