/*
 * Checks loaded content for links that were left empty and for what a component or asset says is
 * wrong with itself. CheckLibrary goes through the files, CheckFile picks the check by extension,
 * and both the data assets here and the components that Template::Check builds end in
 * FindContentFaults. Faults travel up from there as exceptions, and CheckLibrary turns them into a
 * list.
 */
#include "engine/assets/content_check.h"

#include <fmt/format.h>

#include "base/type_registry.h"
#include "engine/assets/asset_library.h"
#include "engine/assets/atlas.h"
#include "engine/assets/template.h"

namespace tobrin::engine {
namespace {

// The label grows with the path: an empty element of the list `icons` in a `Shop` gives
// "Shop.icons[] is not filled".
void FindEmpty(const Type& type, void* value, const std::string& label, std::vector<std::string>& faults) {
  if (type.load) {
    const Instance target = type.load(value);
    const bool isLink = type.kind == TypeKind::Reference || type.element().IsA(TypeOf<Asset>());
    if (isLink && !target) faults.push_back(label + " is not filled");
    // Follows pointers to plain records under the same label, but stops at other objects, which
    // are not part of this value.
    if (target && !target.type->IsA(TypeOf<Object>())) FindEmpty(*target.type, target.object.get(), label, faults);
  } else if (type.forEach) {
    type.forEach(value, [&](void*, void* element) { FindEmpty(type.element(), element, label + "[]", faults); });
  }
  for (const Member* member : type.allMembers) {
    if (member->IsStatic() || member->marks.Has<MayBeEmpty>()) continue;
    type.Read(value, *member,
              [&](void* field) { FindEmpty(member->ValueType(), field, label + "." + member->name, faults); });
  }
}

// The type that reads files of that extension, among the registered ones. A rig's lies above the assets.
const Type& FormatOf(std::string_view extension) {
  for (const TypeRegistry::Module& module : TypeRegistry::Global().Modules()) {
    for (const Type* type : module.types) {
      const auto* format = type->marks.Find<AssetFormat>();
      if (format && format->extension == extension) return *type;
    }
  }
  throw KeyError(fmt::format("no registered type reads {} files", extension));
}

void CheckData(AssetLibrary& library, const std::string& path) {
  const auto asset = library.Load<Asset>(path);
  const std::vector<std::string> faults = FindContentFaults(asset, *Instance::Of(asset).type);
  if (faults.empty()) return;
  // The file is read again to get a node, whose Fail can name the place in the content.
  ContentNode::Decode(library.ReadFile(path + ".data").value()).Fail(fmt::format("{}", fmt::join(faults, "; ")));
}

void CheckFile(AssetLibrary& library, const std::filesystem::path& file) {
  const std::string path = std::filesystem::path(file).replace_extension();
  if (file.extension() == ".atlas") library.Load<Atlas>(path);
  if (file.extension() == ".skel") library.Load(path, FormatOf(".skel"));
  if (file.extension() == ".data") CheckData(library, path);
  if (file.extension() == ".template" && file.parent_path() != "Shorthands") library.Load<Template>(path)->Check();
}

}  // namespace

std::vector<std::string> FindContentFaults(const std::shared_ptr<Object>& object, const Type& type) {
  std::vector<std::string> faults;
  try {
    FindEmpty(type, dynamic_cast<void*>(object.get()), type.name, faults);
    const auto* checked = dynamic_cast<const ICheckedContent*>(object.get());
    // CheckContent runs only when nothing is missing, so it need not test the links that must be
    // filled.
    if (checked && faults.empty()) checked->CheckContent();
  } catch (const std::exception& error) {
    faults.push_back(error.what());
  }
  return faults;
}

std::vector<std::string> CheckLibrary(AssetLibrary& library) {
  std::vector<std::string> faults;
  for (const std::string& file : library.Files()) {
    try {
      CheckFile(library, file);
    } catch (const std::exception& error) {
      // One bad file adds one entry, and the loop goes on with the next.
      faults.push_back(fmt::format("{} [{}]", error.what(), file));
    }
  }
  return faults;
}

}  // namespace tobrin::engine
