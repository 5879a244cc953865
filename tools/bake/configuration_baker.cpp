/*
 * Converts YAML to JSON, either a folder of files joined under their names or one file alone. Both
 * ways go through ToJson, which walks lists and maps recursively and leaves the typing of plain
 * values to ScalarToJson.
 */
#include "bake/configuration_baker.h"

#include "bake/yaml.h"
#include "base/json.h"
#include "base/text.h"

namespace tobrin::bake {
namespace {

// Quotes keep a value text: "12" in quotes stays a string, while a bare 12 becomes a whole number
// and 1.5 a double. Whole numbers are tried first, so that 12 does not turn into a double.
JsonValue ScalarToJson(const ContentNode& node) {
  const std::string& text = node.Text();
  if (node.IsQuoted()) return text;
  if (text == "true" || text == "false") return text == "true";
  if (const std::optional<int64_t> whole = TryParseLong(text)) return *whole;
  if (const std::optional<double> number = TryParseDouble(text)) return *number;
  return text;
}

JsonValue ToJson(const ContentNode& node) {
  if (node.IsList()) {
    ArrayList list;
    for (const ContentNode& item : node.Items()) list.Add(ToJson(item));
    return list;
  }
  if (node.IsMap()) {
    Hashtable map;
    for (const auto& [key, value] : node.Entries()) map.Set(key.Text(), ToJson(value));
    return map;
  }
  return node.IsScalar() ? ScalarToJson(node) : JsonValue();
}

}  // namespace

void BakeConfiguration(Job& job) {
  Hashtable document;
  for (const std::filesystem::path& file : job.List(job.source, ".yaml")) {
    document.Set(file.stem().string(), ToJson(LoadYaml(job, file)));
  }
  job.Write("Configuration/configuration.json", WriteJson(document, true));
}

void BakeServiceDocument(Job& job) {
  job.Write("Service/" + job.resource + ".json", WriteJson(ToJson(LoadYaml(job, job.source)), true));
}

}  // namespace tobrin::bake
