#pragma once
// Outgoing e-mail, delivered to a local folder instead of a mail server: one JSON
// file per message and an `index.jsonl` listing them in order, for people and tests
// to read. Codes and links live only in these files, never in the log.
#include <nlohmann/json.hpp>

#include <cstdint>
#include <filesystem>
#include <string>

namespace zibo::store {

struct OutgoingMail {
  std::string kind;  // "email_verification", "password_reset"
  std::string to;
  std::string subject;
  std::string text;
  nlohmann::json data = nlohmann::json::object();  // the machine-readable parts (code, link)
};

class Outbox {
 public:
  explicit Outbox(std::filesystem::path folder);

  // Writes the message and its index line, durably, and returns its file name; throws
  // FileWriteError (leaving neither) when they cannot be written.
  std::string deliver(const OutgoingMail& mail);
  const std::filesystem::path& folder() const { return folder_; }

 private:
  std::filesystem::path indexPath() const;
  std::string readIndex() const;

  std::filesystem::path folder_;
  std::uint64_t sequence_ = 0;
};

}  // namespace zibo::store
