#include "store/Outbox.h"

#include "store/Clock.h"

#include <fstream>
#include <iomanip>
#include <sstream>
#include <stdexcept>

namespace zibo::store {

Outbox::Outbox(std::filesystem::path folder) : folder_(std::move(folder)) {
  std::filesystem::create_directories(folder_);
  for (const auto& entry : std::filesystem::directory_iterator(folder_)) {
    const auto name = entry.path().filename().string();
    if (entry.path().extension() != ".json") continue;
    try {
      sequence_ = std::max<std::uint64_t>(sequence_, std::stoull(name.substr(0, name.find('-'))));
    } catch (const std::exception&) {
    }
  }
}

std::string Outbox::deliver(const OutgoingMail& mail) {
  std::ostringstream name;
  name << std::setw(6) << std::setfill('0') << ++sequence_ << '-' << mail.kind << ".json";
  nlohmann::json record = {
      {"id", sequence_}, {"file", name.str()},     {"kind", mail.kind},         {"to", mail.to},
      {"subject", mail.subject}, {"text", mail.text}, {"data", mail.data}, {"created_at", nowTimestamp()},
  };

  // Written beside and renamed, so a reader never sees half a message.
  const auto finalPath = folder_ / name.str();
  const auto tempPath = folder_ / ("." + name.str() + ".tmp");
  {
    std::ofstream out(tempPath, std::ios::trunc);
    out << record.dump(2) << '\n';
    if (!out) throw std::runtime_error("could not write to the outbox");
  }
  std::filesystem::rename(tempPath, finalPath);
  std::ofstream index(folder_ / "index.jsonl", std::ios::app);
  index << record.dump() << '\n';
  return name.str();
}

}  // namespace zibo::store
