#pragma once

#include <functional>
#include <memory>
#include <string>
#include <unordered_map>

namespace tobrin::map {

// Pictures and bundles that several tiles or elements use at once (a looped stretch of the map shows the same tile
// picture many times), loaded on the first use and let go when the last user releases them.
template <class Picture>
class SharedPictures {
 public:
  using Loader = std::function<std::shared_ptr<Picture>(const std::string& name)>;

  explicit SharedPictures(Loader loader) : loader(std::move(loader)) {}

  // Null, and nothing counted, when the picture does not exist.
  std::shared_ptr<Picture> Acquire(const std::string& name) {
    if (auto found = entries.find(name); found != entries.end()) {
      ++found->second.users;
      return found->second.picture;
    }
    std::shared_ptr<Picture> picture = loader(name);
    if (picture) entries.emplace(name, Entry{picture, 1});
    return picture;
  }

  // Says whether that was a user; the last one lets the picture go.
  bool Release(const std::string& name) {
    const auto found = entries.find(name);
    if (found == entries.end()) return false;
    if (--found->second.users == 0) entries.erase(found);
    return true;
  }

  int Users(const std::string& name) const {
    const auto found = entries.find(name);
    return found == entries.end() ? 0 : found->second.users;
  }
  size_t Loaded() const { return entries.size(); }

 private:
  struct Entry {
    std::shared_ptr<Picture> picture;
    int users = 0;
  };
  Loader loader;
  std::unordered_map<std::string, Entry> entries;
};

}  // namespace tobrin::map
