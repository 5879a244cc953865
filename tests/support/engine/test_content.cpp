/*
 * Lays files held in memory over a resource folder, so that content written in a test loads as the
 * game's own does. YAML is baked before it is stored, and a name found in memory wins over the
 * folder's.
 */
#include "support/engine/test_content.h"

#include "bake/yaml.h"
#include "bake/zip_writer.h"

namespace tobrin {

TestContent& TestContent::Install() {
  const auto content = std::make_shared<TestContent>();
  Resources::SetLibrary(content);
  return *content;
}

std::shared_ptr<Template> TestContent::AddTemplate(const std::string& path, const std::string& yaml) {
  // The path "A/B" is stored as "A/B.template" and loaded without the ending; the ".yaml" name
  // goes to the parser alone.
  AddFile(path + ".template", BakedYaml(yaml, path + ".yaml"));
  return Load<Template>(path);
}

void TestContent::AddData(const std::string& path, const std::string& yaml) {
  AddFile(path + ".data", BakedYaml(yaml, path + ".yaml"));
}

std::vector<std::string> TestContent::Files() const {
  std::vector<std::string> names = FolderLibrary::Files();
  for (const auto& [name, bytes] : files) {
    // A file that replaces one of the folder's is listed already, so adding it here would name it
    // twice.
    if (!FolderLibrary::ReadFile(name)) names.push_back(name);
  }
  std::ranges::sort(names);
  return names;
}

std::optional<std::string> TestContent::ReadFile(const std::string& file) const {
  const auto found = files.find(file);
  return found == files.end() ? FolderLibrary::ReadFile(file) : found->second;
}

std::string BakedYaml(const std::string& yaml, const std::string& fileName) {
  return bake::ParseYaml(yaml, fileName).Encode();
}

std::string BundleBytes(const std::map<std::string, std::string>& files) { return bake::Zip(files); }

}  // namespace tobrin
