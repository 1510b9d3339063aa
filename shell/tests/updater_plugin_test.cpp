// The updater plug-in as the page drives it, over a scripted release server: check, download
// with its channel messages and signature check, and install into a temporary install folder.
#include <gtest/gtest.h>

#include <fstream>
#include <map>

#include "bridge/plugins/updater_plugin.h"
#include "minisign_tool.h"
#include "tar_builder.h"
#include "temp_dir.h"
#include "update/update_error.h"
#include "update/updater_service.h"

using namespace app_lib;
using bridge::Answer;
using bridge::Json;

namespace {

// Stands in for the network. Replies are looked up by exact URL, and a request is recorded before
// the lookup, so one that ends in "Connection refused" is counted too.
struct ScriptedServer final : update::HttpClient {
  struct Reply {
    long status = 200;
    std::string body;
    bool announce_length = true;
  };
  std::map<std::string, Reply> replies;
  std::vector<std::pair<std::string, update::Headers>> requests;
  std::function<void()> between_chunks;  // e.g. the page reloads mid-download
  bool saw_cancel = false;

  update::HttpResponse get(const std::string& url, const update::Headers& headers, const Callbacks& callbacks) override {
    requests.emplace_back(url, headers);
    const auto it = replies.find(url);
    if (it == replies.end()) throw update::UpdateError("Connection refused");
    const auto& reply = it->second;
    // With announce_length off the receiver gets no length at all, like a response without a
    // Content-Length header.
    if (callbacks.on_start) callbacks.on_start(reply.status, reply.announce_length ? std::optional<std::uint64_t>(reply.body.size()) : std::nullopt);
    // Two chunks, as a network would split it.
    const auto* data = reinterpret_cast<const std::uint8_t*>(reply.body.data());
    // Rounds down, so a 5-byte body arrives as 2 and 3 bytes. A 1-byte body skips the first chunk
    // and an empty body sends none.
    const auto half = reply.body.size() / 2;
    if (callbacks.on_chunk && half > 0) callbacks.on_chunk({data, half});
    if (between_chunks) between_chunks();
    // Asked after between_chunks, so it sees a reload made there. Each request overwrites the
    // value.
    saw_cancel = callbacks.cancelled && callbacks.cancelled();
    // The rest is sent even after a cancel, so the receiving side must itself ignore late data.
    if (callbacks.on_chunk && reply.body.size() > half) callbacks.on_chunk({data + half, reply.body.size() - half});
    return {reply.status};
  }
};

// Holds the work meant for the main thread until the test drains it. The requested delay is
// ignored.
struct QueuedMainThread final : persistence::Scheduler {
  std::vector<std::function<void()>> pending;
  void run_after(std::chrono::milliseconds, std::function<void()> action) override { pending.push_back(std::move(action)); }
  void run_all() {
    while (!pending.empty()) {
      // The batch is moved out first because an action may schedule another, and growing the
      // vector being looped over would invalidate the loop. The outer loop then picks up what was
      // added.
      auto due = std::move(pending);
      for (auto& action : due) action();
    }
  }
};

// Records what is delivered together with its callback id and reports success. The page identity,
// current_page and next_page, comes from the base class.
struct Page final : bridge::PageLink {
  std::vector<std::pair<std::uint32_t, Json>> messages;
  bool deliver_to_current_page(std::uint32_t callback_id, const Json& message) override {
    messages.emplace_back(callback_id, message);
    return true;
  }
};

struct Log final : persistence::LogSink {
  std::vector<std::string> lines;
  // The level is dropped, so the expected lines below consist of target, a space and the message.
  void write(persistence::LogLevel, std::string_view target, std::string_view message) override {
    lines.push_back(std::string(target) + " " + std::string(message));
  }
};

constexpr const char* kEndpoint = "http://updates.test/api/desktop/updates/{{target}}-{{arch}}/{{current_version}}";
// This is kEndpoint filled with linux, x86_64 and 1.0.8. It has to change along with the settings
// in the fixture's constructor, or requests will find no reply.
constexpr const char* kCheckUrl = "http://updates.test/api/desktop/updates/linux-x86_64/1.0.8";
constexpr const char* kArchiveUrl = "http://updates.test/files/zibo-1.0.9.tar.gz";
// 65536 bytes; the size-limit test expects this number spelled out in the error text. The regular
// release archive has to stay below it.
constexpr std::uint64_t kMaxDownload = 64 * 1024;
constexpr const char* kOpenFailure = "could not open the updater library /opt/zibo/libzibo-updater.so: No such file";

// Gives each test its own plug-in, server, page and install folder, while the signing keys are
// shared by the suite. A test publishes a release, sends commands through call as the page would,
// and then looks at the answer, the recorded requests and messages, and the installed file.
class UpdaterPlugin : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    keys_ = std::make_unique<TempDir>();
    minisign_ = std::make_unique<MinisignTool>(keys_->path());
    public_key_ = minisign_->make_key("release");
    // The public half of this key is not kept, so its signatures are well formed but come from a
    // key the updater was not given.
    minisign_->make_key("intruder");
  }
  static void TearDownTestSuite() {
    // The tool goes before the folder whose path it was given.
    minisign_.reset();
    keys_.reset();
  }

  UpdaterPlugin() {
    std::filesystem::create_directories(install_folder_);
    std::ofstream(install_folder_ / "app") << "app 1.0.8";
    const update::UpdaterSettings settings{
        .endpoint = kEndpoint, .public_key = public_key_, .current_version = "1.0.8", .target = "linux",
        .arch = "x86_64", .package_kind = std::nullopt, .install_folder = install_folder_,
        .executable_name = "app", .max_download_bytes = kMaxDownload};
    bridge::add_updater_plugin(
        dispatcher_, resources_, page_, main_thread_, log_,
        {.open_service = [this, settings](persistence::LogSink& log) {
           // Counted before the throw, so failed attempts are included. With failed_opens_ at 1
           // the first opening throws and the second succeeds.
           ++opens_;
           if (opens_ <= failed_opens_) throw update::UpdateError(kOpenFailure);
           // The settings were captured by copy because the local they come from is gone by the
           // time a command opens the service.
           return update::make_update_service(settings, server_, log);
         },
         .worker = [](persistence::Task task) { task(); }});
  }

  // The worker runs tasks inline, so the download or check happens inside dispatch, and draining
  // the queue afterwards delivers what was left for the main thread. If no answer has come by
  // then, value() throws and the test fails. The call carries the page that was current when it
  // was sent.
  Answer call(const std::string& command, Json args) {
    std::optional<Answer> answer;
    dispatcher_.dispatch(bridge::Call{"plugin:updater|" + command, std::move(args), "main", page_.current_page()},
                         [&](Answer a) { answer = std::move(a); });
    main_thread_.run_all();
    return answer.value();
  }

  // Publishes `archive` as 1.0.9, signed by `signer`.
  void publish(const std::vector<std::uint8_t>& archive, const std::string& signer = "release", std::string version = "1.0.9") {
    // The signature covers the archive as passed in. A test that changes the served body
    // afterwards therefore gets a mismatch.
    server_->replies[kCheckUrl] = {200, Json{{"version", version}, {"notes", "Correções"}, {"pub_date", "2025-03-01T12:00:00Z"},
                                             {"platforms", {{"linux-x86_64", {{"url", kArchiveUrl}, {"signature", minisign_->sign(signer, archive)}}}}}}
                                            .dump()};
    // Replaces the whole reply, which puts the status and announce_length back to their defaults.
    // Tests that change either must do so after publishing.
    server_->replies[kArchiveUrl] = {200, std::string(archive.begin(), archive.end())};
  }

  std::string installed() const {
    std::ifstream in(install_folder_ / "app");
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }

  static inline std::unique_ptr<TempDir> keys_;
  static inline std::unique_ptr<MinisignTool> minisign_;
  static inline std::string public_key_;

  int opens_ = 0;
  int failed_opens_ = 0;  // how many times opening the service fails before it works
  // Must come before install_folder_, which is built from it. The install folder is one level
  // down, so leftovers beside it can be detected.
  TempDir root_;
  std::filesystem::path install_folder_ = root_.path() / "Zibo";
  std::shared_ptr<ScriptedServer> server_ = std::make_shared<ScriptedServer>();
  QueuedMainThread main_thread_;
  Page page_;
  Log log_;
  bridge::ResourceTable resources_;
  bridge::Dispatcher dispatcher_;
  // The archive's single entry has the same name as executable_name, so installing it replaces the
  // file that installed() reads.
  const std::vector<std::uint8_t> release_ = make_tar_gz({{TarEntry::Kind::File, "app", "app 1.0.9", 0755}});
};

TEST_F(UpdaterPlugin, ChecksDownloadsWithProgressAndInstalls) {
  publish(release_);
  const auto found = call("check", {{"headers", Json::array({Json::array({"x-zibo-install-id", "id-1"})})}});
  ASSERT_TRUE(found.ok()) << found.error_text();
  EXPECT_EQ(found.value()["currentVersion"], "1.0.8");
  EXPECT_EQ(found.value()["version"], "1.0.9");
  EXPECT_EQ(found.value()["body"], "Correções");
  EXPECT_EQ(found.value()["date"], "2025-03-01T12:00:00Z");
  EXPECT_EQ(found.value()["rawJson"]["platforms"]["linux-x86_64"]["url"], kArchiveUrl);
  EXPECT_EQ(server_->requests.at(0).first, kCheckUrl);
  EXPECT_EQ(server_->requests.at(0).second,
            (update::Headers{{"x-zibo-install-id", "id-1"}, {"Accept", "application/json"}}));

  const auto bytes = call("download", {{"onEvent", "__CHANNEL__:7"}, {"rid", found.value()["rid"]}});
  ASSERT_TRUE(bytes.ok()) << bytes.error_text();
  EXPECT_EQ(server_->requests.at(1).second,
            (update::Headers{{"x-zibo-install-id", "id-1"}, {"Accept", "application/octet-stream"}}))
      << "the caller's headers again";
  // Must round the same way as the server's split, or the Progress lengths below will not match
  // for an archive of odd size.
  const auto half = release_.size() / 2;
  // Progress carries the length of its own chunk, not a running total, so a page has to add them
  // up. Finished has no data field.
  EXPECT_EQ(page_.messages, (std::vector<std::pair<std::uint32_t, Json>>{
                                {7, {{"event", "Started"}, {"data", {{"contentLength", release_.size()}}}}},
                                {7, {{"event", "Progress"}, {"data", {{"chunkLength", half}}}}},
                                {7, {{"event", "Progress"}, {"data", {{"chunkLength", release_.size() - half}}}}},
                                {7, {{"event", "Finished"}}}}));
  EXPECT_EQ(installed(), "app 1.0.8") << "downloading installs nothing";

  // Installing needs both ids: the update from check and the bytes from download.
  EXPECT_TRUE(call("install", {{"updateRid", found.value()["rid"]}, {"bytesRid", bytes.value()}}).ok());
  EXPECT_EQ(installed(), "app 1.0.9");
}

TEST_F(UpdaterPlugin, OpensTheServiceOnTheFirstCommandAndAFailureToOpenFailsOnlyThatCommand) {
  EXPECT_EQ(opens_, 0) << "nothing is opened before the page asks";
  failed_opens_ = 1;
  publish(release_);
  EXPECT_EQ(call("check", {}).error_text(), kOpenFailure);
  // The same text that answers the command is logged, once.
  EXPECT_EQ(log_.lines, std::vector<std::string>{std::string("app_lib::update ") + kOpenFailure});
  EXPECT_TRUE(server_->requests.empty());

  const auto found = call("check", {});
  ASSERT_TRUE(found.ok()) << "the next command opens it again";
  EXPECT_TRUE(call("download", {{"onEvent", "__CHANNEL__:1"}, {"rid", found.value()["rid"]}}).ok());
  // One failed opening and one that worked; check and download then shared the second.
  EXPECT_EQ(opens_, 2) << "once open, it is kept";
}

TEST_F(UpdaterPlugin, AnswersNullWhenThereIsNothingNewer) {
  // Status 204 means there is no update and has no body to parse.
  server_->replies[kCheckUrl] = {204, ""};
  EXPECT_EQ(call("check", {{"headers", Json::array()}}).value(), nullptr);
  // Build metadata does not make a version newer, and 1.0.8-rc.1 comes before 1.0.8, so neither
  // counts as an update.
  for (const auto* version : {"1.0.8", "v1.0.8", "1.0.8+build.2", "1.0.8-rc.1", "1.0.7", "0.9.9"}) {
    publish(release_, "release", version);
    EXPECT_EQ(call("check", {}).value(), nullptr) << version;
  }
  // Not newer, so a missing platform does not matter.
  server_->replies[kCheckUrl] = {200, R"({"version": "1.0.8", "platforms": {}})"};
  EXPECT_EQ(call("check", {}).value(), nullptr);
}

TEST_F(UpdaterPlugin, CheckFailuresCarryTheirTexts) {
  struct Case {
    ScriptedServer::Reply reply;
    std::string error;
  };
  // An unsuccessful status gives the page one general text whatever its number. Problems in the
  // manifest reach it in their own words.
  for (const auto& [reply, error] : std::vector<Case>{
           {{500, "oops"}, "Could not fetch a valid release JSON from the remote"},
           {{404, ""}, "Could not fetch a valid release JSON from the remote"},
           {{200, R"({"version": "1.0.9", "platforms": {"darwin-x86_64": {"url": "u", "signature": "s"}}})"},
            "the platform `linux-x86_64` was not found in the updater response"},
           {{200, R"({"version": "1.0.9", "pub_date": "yesterday", "url": "u", "signature": "s"})"},
            "the `pub_date` field is not an RFC 3339 date-time: yesterday"},
       }) {
    server_->replies[kCheckUrl] = reply;
    EXPECT_EQ(call("check", {}).error_text(), error);
  }
  // Two lines, for the 500 and the 404 rows; the manifest errors do not add to this count.
  EXPECT_EQ(std::count(log_.lines.begin(), log_.lines.end(),
                       "app_lib::update update endpoint did not respond with a successful status code"),
            2);
  server_->replies.clear();
  EXPECT_EQ(call("check", {}).error_text(), "Connection refused") << "the transport's own text";
  EXPECT_FALSE(call("check", {{"headers", "x"}}).ok());
}

TEST_F(UpdaterPlugin, BadSignaturesFailTheDownloadAndNothingIsInstalled) {
  struct Case {
    const char* what;
    std::function<void()> arrange;
  };
  auto tampered = release_;
  // Flips a single bit in the middle and leaves the length unchanged, so a length check alone
  // would not notice it.
  tampered[tampered.size() / 2] ^= 0x40;
  // Each row publishes afresh when it runs, so damage done to the server's reply by one row does
  // not carry over to the next.
  const std::vector<Case> cases = {
      {"another key", [&] { publish(release_, "intruder"); }},
      {"a tampered archive", [&] { publish(release_); server_->replies[kArchiveUrl].body = std::string(tampered.begin(), tampered.end()); }},
      {"a truncated archive", [&] { publish(release_); server_->replies[kArchiveUrl].body.pop_back(); }},
      {"a missing archive", [&] { publish(release_); server_->replies[kArchiveUrl] = {404, "not found"}; }},
  };
  for (const auto& [what, arrange] : cases) {
    arrange();
    const auto found = call("check", {});
    ASSERT_TRUE(found.ok()) << what;
    // Taken after check, because the update it found is a resource too.
    const auto before = resources_.size();
    EXPECT_FALSE(call("download", {{"onEvent", "__CHANNEL__:1"}, {"rid", found.value()["rid"]}}).ok()) << what;
    EXPECT_EQ(resources_.size(), before) << what << ": no bytes to install";
    EXPECT_FALSE(call("download_and_install", {{"onEvent", "__CHANNEL__:1"}, {"rid", found.value()["rid"]}}).ok()) << what;
    EXPECT_EQ(installed(), "app 1.0.8") << what;
  }
}

TEST_F(UpdaterPlugin, ADownloadPastTheSizeLimitFailsWhetherItsLengthIsAnnouncedOrNot) {
  for (const bool announced : {true, false}) {
    publish(release_);
    // One byte over the limit, 65537. It arrives as 32768 and 32769 bytes, so the first chunk
    // still fits and only the second crosses it. The content does not match the signature either,
    // so the expected text also shows that the limit is reported, not the signature.
    server_->replies[kArchiveUrl].body.assign(kMaxDownload + 1, 'x');
    server_->replies[kArchiveUrl].announce_length = announced;
    const auto found = call("check", {});
    const auto before = resources_.size();
    EXPECT_EQ(call("download", {{"onEvent", "__CHANNEL__:1"}, {"rid", found.value()["rid"]}}).error_text(),
              "the update is larger than the allowed 65536 bytes")
        << announced;
    EXPECT_EQ(resources_.size(), before);
  }
  // The one entry is the install folder itself.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(root_.path()), {}), 1) << "no download left beside the app";

  publish(release_);
  server_->replies[kArchiveUrl].announce_length = false;
  EXPECT_TRUE(call("download", {{"onEvent", "__CHANNEL__:1"}, {"rid", call("check", {}).value()["rid"]}}).ok())
      << "within the limit";
}

TEST_F(UpdaterPlugin, DownloadAndInstallInOneCall) {
  publish(release_);
  server_->replies[kArchiveUrl].announce_length = false;
  const auto found = call("check", {});
  EXPECT_EQ(call("download_and_install", {{"onEvent", "__CHANNEL__:3"}, {"rid", found.value()["rid"]}}).value(), nullptr);
  // An unknown length is sent as an explicit null, so the field is still present.
  EXPECT_EQ(page_.messages.front().second, (Json{{"event", "Started"}, {"data", {{"contentLength", nullptr}}}}));
  EXPECT_EQ(installed(), "app 1.0.9");
}

TEST_F(UpdaterPlugin, AReloadDuringADownloadStopsItAndTheNewPageHearsNothing) {
  publish(release_);
  const auto found = call("check", {});
  // The new page's callback 7 is some other function of its own.
  server_->between_chunks = [&] { page_.next_page(); };
  const auto bytes = call("download", {{"onEvent", "__CHANNEL__:7"}, {"rid", found.value()["rid"]}});
  EXPECT_FALSE(bytes.ok());
  EXPECT_TRUE(server_->saw_cancel) << "the transfer is abandoned";
  // Started is raised before the reload and is missing too: the main-thread queue is drained only
  // after the transfer, when the page has already changed.
  EXPECT_TRUE(page_.messages.empty()) << "not one Progress or Finished reaches the new page";
  EXPECT_EQ(resources_.size(), 1u) << "only the found update: no downloaded bytes";
  EXPECT_EQ(installed(), "app 1.0.8");

  // A check the old page started is not answered into the new page's resources either.
  server_->between_chunks = [&] { page_.next_page(); };
  // The reload happens during the check's own request, so the update it finds must not be stored;
  // the count below still shows only the first one.
  EXPECT_EQ(call("check", {}).error_text(), "the page that asked is gone");
  EXPECT_EQ(resources_.size(), 1u);
}

TEST_F(UpdaterPlugin, RejectsUnknownIdsAndBadChannels) {
  publish(release_);
  const auto rid = call("check", {}).value()["rid"];
  EXPECT_EQ(call("download", {{"onEvent", "__CHANNEL__:1"}, {"rid", 999u}}).error_text(), "no update with resource id 999");
  // A bare number is not a channel; the "__CHANNEL__:" prefix is required, and the next call shows
  // the argument cannot be left out.
  EXPECT_FALSE(call("download", {{"onEvent", "7"}, {"rid", rid}}).ok());
  EXPECT_FALSE(call("download", {{"rid", rid}}).ok());
  // The id exists but belongs to a found update, so looking it up as downloaded bytes must fail by
  // kind and not only by number.
  EXPECT_EQ(call("install", {{"updateRid", rid}, {"bytesRid", rid}}).error_text(), "no downloaded update with resource id " + rid.dump());
  // The one request is the check at the top, so bad arguments are refused before the network is
  // used.
  EXPECT_TRUE(server_->requests.size() == 1) << "nothing was downloaded";
}

}  // namespace
