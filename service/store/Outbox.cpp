/*
 * Numbers outgoing messages and writes each to its own file before adding it to the index. The
 * constructor recovers the counter from the file names, so numbering carries on after a restart.
 * deliver takes the old lines from readIndex and deletes the message file again when the index
 * write fails.
 */
#include "store/Outbox.h"

#include "store/Clock.h"
#include "store/DurableFile.h"

#include <fstream>
#include <iomanip>
#include <sstream>

namespace zibo::store {

Outbox::Outbox(std::filesystem::path folder) : folder_(std::move(folder)) {
  std::filesystem::create_directories(folder_);
  for (const auto& entry : std::filesystem::directory_iterator(folder_)) {
    const auto name = entry.path().filename().string();
    if (entry.path().extension() != ".json") continue;
    try {
      // "000012-password_reset.json" yields 12, so the next message gets 000013. Taking the
      // maximum makes the directory order irrelevant, and a name without a leading number is
      // skipped.
      sequence_ = std::max<std::uint64_t>(sequence_, std::stoull(name.substr(0, name.find('-'))));
    } catch (const std::exception&) {
    }
  }
}

std::filesystem::path Outbox::indexPath() const { return folder_ / "index.jsonl"; }

// A missing index reads as empty text, which lets the first delivery create it.
std::string Outbox::readIndex() const {
  std::ifstream in(indexPath(), std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

std::string Outbox::deliver(const OutgoingMail& mail) {
  std::ostringstream name;
  name << std::setw(6) << std::setfill('0') << ++sequence_ << '-' << mail.kind << ".json";
  nlohmann::json record = {
      {"id", sequence_}, {"file", name.str()},     {"kind", mail.kind},         {"to", mail.to},
      {"subject", mail.subject}, {"text", mail.text}, {"data", mail.data}, {"created_at", nowTimestamp()},
  };

  const auto file = folder_ / name.str();
  writeFileDurably(file, record.dump(2) + "\n");
  // The index is rewritten whole through the same path, so it never holds half a line
  // and never lists a message whose file is missing.
  try {
    writeFileDurably(indexPath(), readIndex() + record.dump() + "\n");
  } catch (...) {
    // The error code overload keeps a failed removal from replacing the write error that is
    // rethrown.
    std::error_code ignored;
    std::filesystem::remove(file, ignored);
    throw;
  }
  return name.str();
}

}  // namespace zibo::store
