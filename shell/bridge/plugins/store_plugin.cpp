/*
 * Gives a page access to settings stores in the data folder. `load` and `get_store` turn a
 * relative path into a store through StoreRegistry, put it in the resource table and answer with
 * its id; the commands that follow send that id as `rid`, and with_store finds the store again
 * before their body runs. The registry keeps one shared store per file, so several ids can lead to
 * the same data. Handlers hold references to the table and the registry, which must outlive them.
 */
#include <stdexcept>

#include "bridge/arguments.h"
#include "bridge/plugins/plugins.h"

namespace app_lib::bridge {
namespace {

using persistence::SettingsStore;

// An id holds one share of the store and the registry another, so closing the id doesn't destroy
// the store.
struct StoreResource final : Resource {
  explicit StoreResource(std::shared_ptr<SettingsStore> opened) : store(std::move(opened)) {}
  std::shared_ptr<SettingsStore> store;
};

// Runs `body` with the store named by the request's `rid`.
Handler with_store(ResourceTable& resources, std::function<Answer(SettingsStore&, const Call&)> body) {
  // A bad `rid`, an unknown id and the id of another kind of resource all end in an error before
  // `body` runs. The local `resource` keeps the store alive until `body` returns.
  return answer_now([&resources, body = std::move(body)](const Call& call) {
    auto rid = required_id(call, "rid");
    if (auto* error = std::get_if<ArgumentError>(&rid)) return Answer::error(error->text);
    const auto resource = resources.get<StoreResource>(std::get<std::uint32_t>(rid));
    if (!resource) return Answer::error("no open store with resource id " + std::to_string(std::get<std::uint32_t>(rid)));
    return body(*resource->store, call);
  });
}

// Values cross between the store's JSON type and the bridge's as text, so each conversion makes a
// full copy.
Json to_json(const SettingsStore::Json& value) { return Json::parse(value.dump()); }
SettingsStore::Json from_json(const Json& value) { return SettingsStore::Json::parse(value.dump()); }

}  // namespace

// The check goes part by part: `a/../b` is refused, while a name such as `a..b` passes.
// Normalizing gives equal files equal keys: `./x.json` and `x.json` lead to one store.
std::filesystem::path StoreRegistry::resolve(const std::string& relative_path) const {
  const std::filesystem::path path(relative_path);
  if (relative_path.empty() || path.is_absolute()) throw std::runtime_error("invalid store path: " + relative_path);
  for (const auto& part : path) {
    if (part == "..") throw std::runtime_error("store path leaves the data folder: " + relative_path);
  }
  return (folder_ / path).lexically_normal();
}

// A file that is already open comes back as it is; `auto_save` counts only for the call that
// creates the store.
std::shared_ptr<SettingsStore> StoreRegistry::open(const std::string& relative_path, bool auto_save) {
  const auto file = resolve(relative_path);
  if (const auto it = stores_.find(file); it != stores_.end()) return it->second;
  // The error callback refers to the log, not to the registry, so the log has to outlive the
  // store.
  auto store = std::make_shared<SettingsStore>(
      file, SettingsStore::Options{.auto_save = auto_save}, scheduler_, io_,
      [&log = log_](const std::string& error) { log.error("app_lib::store", "could not save the store: " + error); });
  stores_.emplace(file, store);
  return store;
}

std::shared_ptr<SettingsStore> StoreRegistry::find(const std::string& relative_path) const {
  const auto it = stores_.find(resolve(relative_path));
  return it == stores_.end() ? nullptr : it->second;
}

void add_store_plugin(Dispatcher& dispatcher, ResourceTable& resources, StoreRegistry& stores) {
  dispatcher.add_plugin_command("plugin:store|load", answer_now([&](const Call& call) {
    auto path = required_string(call, "path");
    if (auto* error = std::get_if<ArgumentError>(&path)) return Answer::error(error->text);
    bool auto_save = true;
    // Without a boolean `autoSave` the default stays true; options of another type are ignored,
    // not reported.
    if (const auto options = call.args.find("options"); options != call.args.end() && options->is_object()) {
      const auto flag = options->find("autoSave");
      if (flag != options->end() && flag->is_boolean()) auto_save = flag->get<bool>();
    }
    auto store = stores.open(std::get<std::string>(path), auto_save);
    return Answer::result(resources.add(std::make_shared<StoreResource>(std::move(store))));
  }));

  dispatcher.add_plugin_command("plugin:store|get_store", answer_now([&](const Call& call) {
    auto path = required_string(call, "path");
    if (auto* error = std::get_if<ArgumentError>(&path)) return Answer::error(error->text);
    auto store = stores.find(std::get<std::string>(path));
    // This command never creates a store: a path that isn't open yet gives null.
    if (!store) return Answer::result(nullptr);
    return Answer::result(resources.add(std::make_shared<StoreResource>(std::move(store))));
  }));

  auto command = [&](const char* name, std::function<Answer(SettingsStore&, const Call&)> body) {
    dispatcher.add_plugin_command(std::string("plugin:store|") + name, with_store(resources, std::move(body)));
  };
  // Handlers copy this lambda, because they run after this function's locals are gone.
  auto key_of = [](const Call& call) { return required_string(call, "key"); };

  command("get", [key_of](SettingsStore& store, const Call& call) {
    auto key = key_of(call);
    if (auto* error = std::get_if<ArgumentError>(&key)) return Answer::error(error->text);
    const auto value = store.get(std::get<std::string>(key));
    // The second item tells a stored null from a missing key: `[null, true]` against `[null,
    // false]`.
    return Answer::result(Json::array({value ? to_json(*value) : Json(nullptr), value.has_value()}));
  });
  command("set", [key_of](SettingsStore& store, const Call& call) {
    auto key = key_of(call);
    if (auto* error = std::get_if<ArgumentError>(&key)) return Answer::error(error->text);
    // A request without `value` stores null under the key.
    store.set(std::get<std::string>(key), from_json(call.args.value("value", Json(nullptr))));
    return Answer::result();
  });
  command("has", [key_of](SettingsStore& store, const Call& call) {
    auto key = key_of(call);
    if (auto* error = std::get_if<ArgumentError>(&key)) return Answer::error(error->text);
    return Answer::result(store.has(std::get<std::string>(key)));
  });
  command("delete", [key_of](SettingsStore& store, const Call& call) {
    auto key = key_of(call);
    if (auto* error = std::get_if<ArgumentError>(&key)) return Answer::error(error->text);
    return Answer::result(store.remove(std::get<std::string>(key)));
  });
  command("clear", [](SettingsStore& store, const Call&) { store.clear(); return Answer::result(); });
  command("reset", [](SettingsStore& store, const Call&) { store.clear(); return Answer::result(); });
  command("keys", [](SettingsStore& store, const Call&) { return Answer::result(store.keys()); });
  command("values", [](SettingsStore& store, const Call&) {
    Json list = Json::array();
    for (const auto& value : store.values()) list.push_back(to_json(value));
    return Answer::result(list);
  });
  command("entries", [](SettingsStore& store, const Call&) {
    Json list = Json::array();
    for (const auto& [key, value] : store.content().items()) list.push_back(Json::array({key, to_json(value)}));
    return Answer::result(list);
  });
  command("length", [](SettingsStore& store, const Call&) { return Answer::result(store.length()); });
  command("reload", [](SettingsStore& store, const Call&) { store.reload(); return Answer::result(); });
  command("save", [](SettingsStore& store, const Call&) { store.save(); return Answer::result(); });
}

}  // namespace app_lib::bridge
