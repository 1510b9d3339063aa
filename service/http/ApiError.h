#pragma once
// A failed call as the client reads it: a status and a JSON body with `message`
// and, for invalid input, `errors` keyed by field.
#include <nlohmann/json.hpp>

#include <optional>
#include <stdexcept>
#include <string>

namespace zibo::http {

class ApiError : public std::runtime_error {
 public:
  ApiError(unsigned status, std::string message, nlohmann::json extra = nlohmann::json::object())
      : std::runtime_error(message), status_(status), message_(std::move(message)),
        extra_(std::move(extra)) {}

  unsigned status() const { return status_; }
  // Sent as Retry-After (seconds) with a 429.
  std::optional<long long> retryAfterSeconds() const { return retryAfter_; }
  // The response body: `message` plus any extra members (`errors`, `error`, `data`).
  nlohmann::json body() const {
    nlohmann::json out = extra_.is_object() ? extra_ : nlohmann::json::object();
    out["message"] = message_;
    return out;
  }

  static ApiError badRequest(std::string message) { return {400, std::move(message)}; }
  static ApiError tooManyAttempts(std::string message, long long retryAfterSeconds) {
    ApiError error(429, std::move(message), {{"retry_after", retryAfterSeconds}});
    error.retryAfter_ = retryAfterSeconds;
    return error;
  }
  static ApiError unauthenticated() { return {401, "Não autenticado."}; }
  static ApiError forbidden(std::string message = "Acesso negado.") { return {403, std::move(message)}; }
  static ApiError notFound(std::string message = "Registro não encontrado.") {
    return {404, std::move(message)};
  }
  // 422 with one message for one field, in the usual `errors` shape.
  static ApiError invalidField(const std::string& field, const std::string& message) {
    return {422, message, {{"errors", {{field, {message}}}}}};
  }

 private:
  unsigned status_;
  std::string message_;
  nlohmann::json extra_;
  std::optional<long long> retryAfter_;
};

}  // namespace zibo::http
