#include "update/updater_service.h"

#include "update/update_error.h"

namespace app_lib::update {
namespace {

struct Found final : FoundRelease {
  explicit Found(FoundUpdate found) : update(std::move(found)) {}
  nlohmann::json description(std::uint32_t rid) const override { return update.description(rid); }
  FoundUpdate update;
};

struct Downloaded final : DownloadedRelease {
  explicit Downloaded(std::unique_ptr<DownloadedArchive> downloaded) : archive(std::move(downloaded)) {}
  std::unique_ptr<DownloadedArchive> archive;
};

class UpdaterService final : public UpdateService {
 public:
  UpdaterService(UpdaterSettings settings, std::shared_ptr<HttpClient> http, persistence::LogSink& log)
      : http_(std::move(http)), updater_(std::move(settings), http_, log) {}

  std::shared_ptr<const FoundRelease> check(const Headers& headers) override {
    auto found = updater_.check(headers);
    if (!found) return nullptr;
    return std::make_shared<const Found>(std::move(*found));
  }

  std::shared_ptr<const DownloadedRelease> download(const FoundRelease& release, const DownloadEvents& on_event,
                                                    const std::function<bool()>& cancelled) override {
    return std::make_shared<const Downloaded>(updater_.download(own(release), on_event, cancelled));
  }

  void install(const FoundRelease& release, const DownloadedRelease& archive) override {
    const auto* downloaded = dynamic_cast<const Downloaded*>(&archive);
    if (!downloaded) throw UpdateError("the downloaded update is not one of this updater's");
    updater_.install(own(release), downloaded->archive->bytes());
  }

  void cancel() override { http_->cancel(); }

 private:
  static const FoundUpdate& own(const FoundRelease& release) {
    const auto* found = dynamic_cast<const Found*>(&release);
    if (!found) throw UpdateError("the update is not one of this updater's");
    return found->update;
  }

  std::shared_ptr<HttpClient> http_;
  Updater updater_;
};

}  // namespace

std::shared_ptr<UpdateService> make_update_service(UpdaterSettings settings, std::shared_ptr<HttpClient> http,
                                                   persistence::LogSink& log) {
  return std::make_shared<UpdaterService>(std::move(settings), std::move(http), log);
}

}  // namespace app_lib::update
