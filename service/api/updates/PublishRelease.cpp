/*
 * Runs the command that records a signed desktop release in the service's SQLite database.
 * Arguments are first collected into a map of options; version, target and signature are then
 * checked before the archive is copied or the database opened, so input refused by those checks
 * leaves nothing behind. A local archive is copied into the uploads folder and recorded by path
 * and size, a web archive by its address alone. The exit status is 0 for success or help, 2 for
 * wrong usage and 1 for a failure while running.
 */
#include "api/updates/PublishRelease.h"

#include "api/updates/ReleaseVersion.h"
#include "store/Database.h"
#include "store/ReleaseRepository.h"
#include "store/Uploads.h"

#include <sodium.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <map>
#include <optional>
#include <sstream>

namespace zibo::api {

namespace {

const char* kUsage = R"(Usage: zibo-service publish-release --version VERSION --archive FILE|URL --signature FILE|BASE64 [options]

Records a signed desktop release; installed apps of that platform are offered it at their next check.

  --version VERSION      semantic version of the release (1.0.9)
  --archive FILE|URL     the update archive (.tar.gz of the app's install folder): a file, copied
                         into the uploads folder and served by the service, or an http(s) address
  --signature FILE|BASE64 the archive's minisign signature: the .minisig file, or its Base64 text
  --notes TEXT           release notes shown with the update ("")
  --target OS-ARCH       platform of the archive (linux-x86_64)
  --critical             installed apps apply the release without asking
  --draft                record it without offering it yet
  --database FILE        SQLite database file of the service (zibo-service.sqlite)
  --uploads DIR          the service's uploads folder (uploads beside the database)
  --help                 show this text
)";

// Binary mode keeps the bytes as they are, which matters because the archive's signature covers
// them exactly. The whole file is held in memory.
std::string readFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path.string());
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string base64(const std::string& bytes) {
  // The macro's length counts a terminating zero: 3 bytes give 4 characters plus the zero, so 5
  // are reserved and the last is dropped below.
  std::string out(sodium_base64_ENCODED_LEN(bytes.size(), sodium_base64_VARIANT_ORIGINAL), '\0');
  sodium_bin2base64(out.data(), out.size(), reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(),
                    sodium_base64_VARIANT_ORIGINAL);
  out.pop_back();  // the terminating zero
  return out;
}

// The manifest carries the Base64 of the whole signature file.
std::string signatureText(const std::string& value) {
  if (std::filesystem::is_regular_file(value)) {
    auto file = readFile(value);
    // Recognises the format by its opening words only; the archive is not read here.
    if (file.rfind("untrusted comment:", 0) != 0) throw std::runtime_error(value + " is not a minisign signature file");
    return base64(file);
  }
  // Base64 text decodes to fewer bytes than it has characters, so its own size is room enough. The
  // real count comes back in length.
  std::vector<unsigned char> decoded(value.size());
  std::size_t length = 0;
  // With no characters to ignore and no end pointer, libsodium demands that the whole text be
  // valid Base64, so a line break inside it refuses the value.
  if (sodium_base642bin(decoded.data(), decoded.size(), value.data(), value.size(), nullptr, &length, nullptr,
                        sodium_base64_VARIANT_ORIGINAL) != 0 ||
      std::string(decoded.begin(), decoded.begin() + static_cast<std::ptrdiff_t>(length)).rfind("untrusted comment:", 0) != 0)
    throw std::runtime_error("--signature must be a .minisig file or the Base64 of one");
  return value;
}

bool isWebAddress(const std::string& value) { return value.rfind("http://", 0) == 0 || value.rfind("https://", 0) == 0; }

}  // namespace

int runPublishRelease(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  // Required options get no default, which lets the count test below notice them. --uploads has
  // none either, because its default depends on the database path.
  std::map<std::string, std::string> options = {{"--notes", ""}, {"--target", "linux-x86_64"},
                                                {"--database", "zibo-service.sqlite"}};
  bool critical = false, draft = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const auto& name = args[i];
    if (name == "--help" || name == "-h") {
      out << kUsage;
      return 0;
    }
    if (name == "--critical") { critical = true; continue; }
    if (name == "--draft") { draft = true; continue; }
    static const char* kValued[] = {"--version", "--archive", "--signature", "--notes", "--target", "--database", "--uploads"};
    // Refuses an unknown name as well as a valued option that ends the arguments, so the next
    // element surely exists below.
    if (std::find(std::begin(kValued), std::end(kValued), name) == std::end(kValued) || i + 1 >= args.size()) {
      err << "publish-release: unknown option or missing value: " << name << "\n" << kUsage;
      return 2;
    }
    // Takes the next argument as it stands, even if it begins with dashes. A repeated option keeps
    // its last value.
    options[name] = args[++i];
  }
  for (const char* required : {"--version", "--archive", "--signature"}) {
    if (!options.count(required)) {
      err << "publish-release: " << required << " is required\n" << kUsage;
      return 2;
    }
  }

  try {
    // Must come before the other libsodium calls. It returns 1 when the library was already
    // started, so only a negative result is a failure.
    if (sodium_init() < 0) throw std::runtime_error("libsodium could not start");
    // References into a std::map stay valid while later lookups add entries, so this one can be
    // kept.
    const auto& version = options["--version"];
    if (!isReleaseVersion(version)) throw std::runtime_error("not a semantic version: " + version);
    const auto& target = options["--target"];
    // The manifest route answers 404 to a platform without a dash, so a release recorded under
    // such a target could not be offered there.
    if (target.find('-') == std::string::npos || target.find('/') != std::string::npos)
      throw std::runtime_error("--target must be OS-ARCH, like linux-x86_64");

    store::NewRelease release;
    release.version = version;
    release.notes = options["--notes"];
    release.isCritical = critical;
    release.publish = !draft;
    release.asset.target = target;
    // Checked before the archive is copied, so a bad signature leaves no stray file in the uploads
    // folder.
    release.asset.signature = signatureText(options["--signature"]);

    const auto database = std::filesystem::path(options["--database"]);
    const auto& archive = options["--archive"];
    std::optional<store::Uploads> uploads;
    if (isWebAddress(archive)) {
      // The archive is not downloaded, so its size is not set here.
      release.asset.url = archive;
    } else {
      const auto bytes = readFile(archive);
      // The default folder sits beside the database: data/app.sqlite gives data/uploads, while a
      // bare file name has an empty parent and gives uploads in the working directory.
      const auto uploadsDir = options.count("--uploads") ? std::filesystem::path(options["--uploads"])
                                                         : database.parent_path() / "uploads";
      uploads.emplace(uploadsDir);
      release.asset.filePath = uploads->save("releases", "tar.gz", bytes);
      release.asset.fileSize = static_cast<std::int64_t>(bytes.size());
    }

    // A bare file name has no parent folder to create, so the call is skipped.
    if (auto dir = database.parent_path(); !dir.empty()) std::filesystem::create_directories(dir);
    store::Database db(database.string());
    store::ReleaseRepository releases(db);
    const auto stored = releases.publish(release);
    out << "release " << stored.version << " (" << stored.status << (stored.isCritical ? ", critical" : "") << ") for "
        << target << ": " << (release.asset.url.empty() ? release.asset.filePath : release.asset.url) << "\n";
    return 0;
  } catch (const std::exception& e) {
    err << "publish-release: " << e.what() << "\n";
    return 1;
  }
}

}  // namespace zibo::api
