/*
 * Builds an ApiRequest from a received message. The media type picks how the body is read, each
 * way leaves a JSON object, and only then is the method override looked up, since it may stand in
 * that body. Bodies that cannot be read leave as exceptions. The lookups on ApiRequest answer an
 * absent name with an empty text or null, except idParam, which throws.
 */
#include "http/Request.h"

#include "http/ApiError.h"
#include "http/Input.h"
#include "http/Json.h"

#include <algorithm>
#include <cctype>

namespace zibo::http {

namespace {

// "Application/JSON; charset=utf-8" becomes "application/json". A missing header gives an empty
// text, which readApiRequest treats as JSON.
std::string mediaType(std::string_view contentType) {
  std::string out(contentType.substr(0, contentType.find(';')));
  out.erase(std::remove_if(out.begin(), out.end(), [](unsigned char c) { return std::isspace(c); }),
            out.end());
  std::transform(out.begin(), out.end(), out.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return out;
}

// Form fields into JSON: "a[]" repeated becomes a list, anything else a text.
template <class Fields>
nlohmann::json fieldsToJson(const Fields& fields) {
  nlohmann::json out = nlohmann::json::object();
  for (const auto& [name, value] : fields) {
    // "ids[]" sent with 1 and then 2 becomes {"ids": ["1", "2"]}; the values stay texts. The bare
    // name "[]" would leave an empty key, so it is kept whole.
    if (name.size() > 2 && name.ends_with("[]")) {
      auto& list = out[name.substr(0, name.size() - 2)];
      // A new key starts as null, and a text stored earlier under the plain name is replaced,
      // because push_back on a text would throw.
      if (!list.is_array()) list = nlohmann::json::array();
      list.push_back(value);
    } else {
      out[name] = value;
    }
  }
  return out;
}

}  // namespace

std::string ApiRequest::header(beast_http::field name) const {
  if (!message) return {};
  auto it = message->find(name);
  return it == message->end() ? std::string{} : std::string(it->value());
}

std::string ApiRequest::header(std::string_view name) const {
  if (!message) return {};
  auto it = message->find(boost::beast::string_view(name.data(), name.size()));
  return it == message->end() ? std::string{} : std::string(it->value());
}

const FormFile* ApiRequest::file(std::string_view field) const {
  for (const auto& f : files)
    if (f.field == field) return &f;
  return nullptr;
}

const std::string& ApiRequest::param(std::string_view name) const {
  // Static because a reference to it is returned, which must outlive the call.
  static const std::string empty;
  auto it = params.find(name);
  return it == params.end() ? empty : it->second;
}

std::int64_t ApiRequest::idParam(std::string_view name) const {
  auto id = parsePositiveId(param(name));
  if (!id) throw ApiError::notFound();
  return *id;
}

ApiRequest readApiRequest(const Message& message, std::string path, QueryMap query, std::optional<ReceivedForm> form) {
  ApiRequest request;
  // Only the address is kept, so the message must outlive the request; header() reads from it.
  request.message = &message;
  request.method = message.method();
  request.path = std::move(path);
  request.query = std::move(query);

  const auto& body = message.body();
  const auto type = mediaType(std::string(message[beast_http::field::content_type]));
  if (type == "multipart/form-data") {
    // Without a usable boundary the session could not read it as a form.
    if (!form) throw ApiError::badRequest("Formulário multipart inválido.");
    switch (form->problem) {
      case FormProblem::None:
        break;
      case FormProblem::Malformed:
        throw ApiError::badRequest("Formulário multipart inválido.");
      case FormProblem::TooManyParts:
        throw ApiError(413, "O formulário tem partes demais.");
      case FormProblem::FieldsTooLarge:
        throw ApiError(413, "Os campos de texto do formulário são grandes demais.");
      case FormProblem::WriteFailed:
        std::rethrow_exception(form->writeFailure);
    }
    request.body = fieldsToJson(form->form.fields);
    request.files = std::move(form->form.files);
  } else if (type == "application/x-www-form-urlencoded") {
    request.body = fieldsToJson(parseQuery(body));
  } else if (!body.empty()) {
    // JSON is the default: beacons and some clients send it as text/plain.
    auto parsed = parseJson(body);
    // Tested before ok() so that a body nested too deep gets its own 422 instead of the general
    // 400.
    if (parsed.problem == JsonProblem::TooDeep)
      throw ApiError(422, "O corpo da requisição tem mais de " + std::to_string(kMaxJsonDepth) + " níveis.");
    if (!parsed.ok()) throw ApiError::badRequest("O corpo da requisição não é um JSON válido.");
    // A list or a bare number is refused here, so the body is an object for everything that
    // follows.
    if (!parsed.value.is_object()) throw ApiError::badRequest("O corpo da requisição deve ser um objeto JSON.");
    request.body = std::move(parsed.value);
  }

  // An update that carries files arrives as POST with `_method` = PUT.
  if (request.method == beast_http::verb::post) {
    std::string override;
    // The query is read first and a text `_method` in the body replaces it; a number there is
    // ignored. With neither, or with another word, the method stays POST.
    if (auto it = request.query.find("_method"); it != request.query.end()) override = it->second;
    if (auto it = request.body.find("_method"); it != request.body.end() && it->is_string())
      override = it->get<std::string>();
    std::transform(override.begin(), override.end(), override.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    if (override == "PUT") request.method = beast_http::verb::put;
    else if (override == "PATCH") request.method = beast_http::verb::patch;
    else if (override == "DELETE") request.method = beast_http::verb::delete_;
  }
  return request;
}

}  // namespace zibo::http
