#pragma once
// Native objects a page opened (a settings store, a found update, downloaded bytes), named by
// numeric ids that the page passes back. Ids are never reused within a page's life.
#include <cstdint>
#include <map>
#include <memory>

namespace app_lib::bridge {

class Resource {
 public:
  virtual ~Resource() = default;
};

class ResourceTable {
 public:
  std::uint32_t add(std::shared_ptr<Resource> resource) {
    const auto id = next_id_++;
    resources_.emplace(id, std::move(resource));
    return id;
  }

  // The resource with that id and type, or null when it was never issued, was closed, or is of
  // another kind.
  template <typename T>
  std::shared_ptr<T> get(std::uint32_t id) const {
    const auto it = resources_.find(id);
    return it == resources_.end() ? nullptr : std::dynamic_pointer_cast<T>(it->second);
  }

  bool close(std::uint32_t id) { return resources_.erase(id) > 0; }
  // A new page starts with nothing open.
  void clear() { resources_.clear(); }
  std::size_t size() const { return resources_.size(); }

 private:
  std::uint32_t next_id_ = 1;
  std::map<std::uint32_t, std::shared_ptr<Resource>> resources_;
};

}  // namespace app_lib::bridge
