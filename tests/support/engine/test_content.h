#pragma once

#include <map>
#include <memory>
#include <string>

#include "engine/assets/resources.h"
#include "engine/assets/template.h"

namespace tobrin {

// Content that a test writes out, on top of the game's own resources. The types that it names must be registered.
class TestContent : public FolderLibrary {
 public:
  static TestContent& Install();

  TestContent() : FolderLibrary(Resources::Folder()) {}

  std::shared_ptr<Template> AddTemplate(const std::string& path, const std::string& yaml);
  void AddData(const std::string& path, const std::string& yaml);
  // As it would be baked: "Keys.json".
  void AddFile(const std::string& file, std::string bytes) { files[file] = std::move(bytes); }

  std::vector<std::string> Files() const override;
  std::optional<std::string> ReadFile(const std::string& file) const override;

 private:
  std::map<std::string, std::string> files;
};

// The baked form of a template or a data asset.
std::string BakedYaml(const std::string& yaml, const std::string& fileName = "test.yaml");
// A bundle's archive, from baked files by name.
std::string BundleBytes(const std::map<std::string, std::string>& files);

}  // namespace tobrin
