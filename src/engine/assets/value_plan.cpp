/*
 * Turns a content node and the type it is meant for into a closure that writes the value into an
 * object. PlanValue chooses by the kind of type and calls itself through containers, shared
 * records and the fields of classes, so one call yields a whole tree of plans. Names, numbers and
 * paths are checked while planning; running a plan mostly copies results that it captured.
 * References are the exception: they keep an index and look up the object in the targets of each
 * run. Plans hold their Type by reference, so types have to outlive them.
 */
#include "engine/assets/value_plan.h"

#include <fmt/format.h>

#include "base/text.h"
#include "base/type_registry.h"
#include "engine/assets/asset_library.h"

namespace tobrin::engine {
namespace {

// The plan assigns through a cast from void*, so T has to be exactly the type of the value it will
// be pointed at. The constant is copied at each run and stays intact for the next.
template <class T>
ValuePlan Constant(T constant) {
  return [constant = std::move(constant)](void* value, Targets) { *static_cast<T*>(value) = constant; };
}

template <class Number>
Number Required(std::optional<Number> number, const ContentNode& node) {
  if (!number) node.Fail(fmt::format("'{}' is not a number that fits here", node.Text()));
  return *number;
}

uint32_t ReadUnsigned(const ContentNode& node) {
  // Parsed in 64 bits first, so that -1 or 4294967296 is refused and does not wrap around to a
  // valid unsigned number.
  const std::optional<int64_t> number = TryParseLong(node.Text());
  return Required(number && std::in_range<uint32_t>(*number) ? number : std::nullopt, node);
}

// A list of `fewest` to four numbers; those left out are `rest`.
Vec4 ReadNumbers(const ContentNode& node, size_t fewest, size_t most, float rest = 0) {
  if (!node.IsList() || node.Items().size() < fewest || node.Items().size() > most) {
    node.Fail(fmt::format("expected a list of {} numbers", most));
  }
  // All four start as `rest` and the list overwrites the front: [1, 2] with a rest of 0 becomes
  // (1, 2, 0, 0).
  Vec4 numbers(rest);
  for (size_t i = 0; i < node.Items().size(); ++i) numbers[i] = node.Items()[i].Float();
  return numbers;
}

// A single number goes to all three axes, so 2 is (2, 2, 2), while a list of two leaves z at 0.
Vec3 ReadVector3(const ContentNode& node) { return node.IsScalar() ? Vec3(node.Float()) : ReadNumbers(node, 2, 3); }

Color ReadColour(const ContentNode& node) {
  if (!node.IsList()) return node.Colour();
  // With three numbers the alpha stays at the rest of 1, which makes the colour opaque.
  const Vec4 parts = ReadNumbers(node, 3, 4, 1);
  return {parts.r, parts.g, parts.b, parts.a};
}

Rect ReadRect(const ContentNode& node) {
  const Vec4 parts = ReadNumbers(node, 4, 4);
  return {parts[0], parts[1], parts[2], parts[3]};
}

// Empty for a type that is not one of these.
ValuePlan PlanBuiltIn(const Type& type, const ContentNode& node) {
  if (type.Is<Vec2>()) return Constant(node.Vector2());
  if (type.Is<Vec3>()) return Constant(ReadVector3(node));
  if (type.Is<Vec4>()) return Constant(node.IsScalar() ? Vec4(node.Float()) : ReadNumbers(node, 4, 4));
  // A single number turns about z alone: 90 becomes (0, 0, 90). It must not reach ReadVector3,
  // which would spread it over all three axes.
  if (type.Is<Quat>()) return Constant(FromEuler(node.IsScalar() ? Vec3(0, 0, node.Float()) : ReadVector3(node)));
  if (type.Is<Color>()) return Constant(ReadColour(node));
  if (type.Is<Color32>()) return Constant(ToColor32(ReadColour(node)));
  if (type.Is<Rect>()) return Constant(ReadRect(node));
  if (type.Is<ContentNode>()) return Constant(node);
  return {};
}

int64_t ReadEnum(const Type& type, const ContentNode& node) {
  // Flags in a list are read one by one and joined: values 1 and 4 give 5, and an empty list gives
  // 0.
  if (type.isFlags && node.IsList()) {
    int64_t combined = 0;
    for (const ContentNode& flag : node.Items()) combined |= ReadEnum(type, flag);
    return combined;
  }
  if (const EnumValue* named = type.FindValue(std::string_view(node.Text()))) return named->value;
  const std::optional<int64_t> number = TryParseLong(node.Text());
  // A number has to be one of the listed values, unless the type lists none. For flags 1 and 4, a
  // plain 5 is refused if no value of 5 is listed, though the list of both names is accepted.
  if (number && (type.values.empty() || type.FindValue(*number))) return *number;
  std::vector<std::string_view> names;
  for (const EnumValue& value : type.values) names.push_back(value.name);
  node.Fail(fmt::format("'{}' is no {}; expected one of: {}", node.Text(), type.name, fmt::join(names, ", ")));
}

ValuePlan PlanContainer(const Type& type, const ContentNode& node, const PlanContext& context) {
  struct Element {
    ValuePlan key, value;
  };
  std::vector<Element> elements;
  if (type.kind == TypeKind::Dictionary) {
    for (const auto& [key, value] : node.Entries()) {
      elements.push_back({PlanValue(type.key(), key, context), PlanValue(type.element(), value, context)});
    }
  } else if (type.kind == TypeKind::List && node.IsList()) {
    // The key plan stays empty here, as a list has no keys.
    for (const ContentNode& item : node.Items()) elements.push_back({{}, PlanValue(type.element(), item, context)});
  } else if (!node.IsNull()) {
    // Reached by an optional with a value, and by a list written as one bare value, which becomes
    // its single element. Null adds no element, so the plan then only clears the container.
    elements.push_back({{}, PlanValue(type.element(), node, context)});
  }
  return [&type, elements = std::move(elements)](void* container, Targets targets) {
    // Cleared at each run, so the content replaces whatever the container held by default and is
    // not appended to it.
    type.clear(container);
    for (const Element& element : elements) {
      type.insert(container, [&](void* key, void* value) {
        // Without this test the empty key plan of a list or an optional would be called, which
        // throws.
        if (key) element.key(key, targets);
        element.value(value, targets);
      });
    }
  };
}

// Each run stores the same instance, so all objects the plan fills share it. An empty instance
// serves for null.
ValuePlan Storing(const Type& pointerType, Instance target) {
  return [&pointerType, target = std::move(target)](void* pointer, Targets) { pointerType.store(pointer, target); };
}

Instance LoadNamedAsset(const Type& type, const ContentNode& path, const PlanContext& context) {
  const std::shared_ptr<Asset> asset = context.library.LoadDependency(path.Text(), type);
  if (!asset) path.Fail(fmt::format("there is no {} '{}'", type.name, path.Text()));
  const Instance own = Instance::Of(asset);
  if (!own.CastTo(type)) path.Fail(type.name + " is not registered");
  return own;
}

// An asset is shared by all copies, whether it is named or written out; any other record is made for each.
ValuePlan PlanShared(const Type& type, const ContentNode& node, const PlanContext& context) {
  const Type& declared = type.element();
  // A bare value where an asset is expected is the path of one to load; a map is an asset written
  // out in place.
  if (node.IsScalar() && declared.IsA(TypeOf<Asset>())) return Storing(type, LoadNamedAsset(declared, node, context));

  const ContentNode className = node.IsMap() ? node.Find("class") : ContentNode();
  const Type& actual = className ? FindContentType(className) : declared;
  if (!actual.IsA(declared)) node.Fail(fmt::format("{} is no {}", actual.name, declared.name));
  // Only the declared type can fail here, since FindContentType has already refused a named class
  // that cannot be created.
  if (!actual.create) node.Fail(fmt::format("say which kind of {} this is: {{class: ...}}", actual.name));
  if (!actual.IsA(TypeOf<Asset>())) {
    // The fields are planned once, but the record is created inside the closure, so each run gets
    // its own. It is filled before the pointer receives it.
    return [&type, &actual, fill = PlanValue(actual, node, context)](void* pointer, Targets targets) {
      const Instance record = actual.Create();
      fill(record.object.get(), targets);
      type.store(pointer, record);
    };
  }
  const Instance asset = actual.Create();
  // The asset is built now, while planning, and shared by all later runs. Its context has no
  // findTarget, so a reference inside it fails in PlanReference and nothing looks into the empty
  // targets.
  PlanValue(actual, node, {context.library})(asset.object.get(), {});
  // Comes after the fields are set, and happens once per plan, not once per run.
  asset.As<Asset>()->OnLoaded();
  return Storing(type, asset);
}

ValuePlan PlanReference(const Type& type, const ContentNode& path, const PlanContext& context) {
  if (!context.findTarget) path.Fail("an asset cannot refer to a scene object");
  // The path is resolved to an index once; the object is fetched at each run, so every copy points
  // at its own objects. The targets must therefore keep the order that findTarget counted in.
  return [&type, index = context.findTarget(path, type.element())](void* pointer, Targets targets) {
    type.store(pointer, {targets[index], &TypeOf<Object>()});
  };
}

// A list gives the members in their order, a single value the first one. A record of one member is written as that.
ContentNode AsFields(const Type& type, const ContentNode& node) {
  if (node.IsMap() || node.IsNull()) return node;
  const auto& members = type.allMembers;
  // For members x and y, [3, 4] becomes {x: 3, y: 4} and 7 becomes {x: 7}. With one member a list
  // is not split but goes to that member whole.
  const bool isSingle = !node.IsList() || members.size() == 1;
  const std::vector<ContentNode> values = isSingle ? std::vector{node} : node.Items();
  // Also keeps members[i] below within bounds.
  if (values.size() > members.size()) node.Fail(fmt::format("{} has {} fields", type.name, members.size()));
  // When the first member holds the same type again, such as a node with a list of nodes, a bare
  // value would be wrapped for that member, reach this type once more and recurse without end.
  if (members.size() > 0 && members[0]->ValueType().element && members[0]->ValueType().element() == type) {
    node.Fail("expected keys with values");
  }
  std::vector<ContentNode::Entry> fields;
  for (size_t i = 0; i < values.size(); ++i) fields.push_back({values[i].WithText(members[i]->name), values[i]});
  return node.WithEntries(std::move(fields));
}

ValuePlan PlanClass(const Type& type, const ContentNode& node, const PlanContext& context) {
  if (ValuePlan builtIn = PlanBuiltIn(type, node)) return builtIn;
  // A type with a reader gets its node untouched, since AsFields could reshape or refuse a form
  // that only the reader understands.
  const auto* reader = type.marks.Find<ContentReader>();
  return PlanFields(type, reader ? node : AsFields(type, node), context);
}

ValuePlan PlanByReader(const Type& type, const ContentNode& node, const ContentReader& reader) {
  // A type that cannot be copied is read anew at each run, so errors in its content appear when
  // the plan runs, not while planning.
  if (!type.copy) return [node, read = reader.read](void* value, Targets) { read(value, node); };
  // Otherwise it is parsed once, and the closure keeps the parsed instance alive to copy from.
  const Instance parsed = type.Create();
  reader.read(parsed.object.get(), node);
  return [parsed](void* value, Targets) { parsed.type->copy(value, parsed.object.get()); };
}

const Member& FindField(const Type& type, const ContentNode& name) {
  // A static member counts as not found, as it does not belong to the object being filled.
  if (const Member* member = type.FindMember(name.Text()); member && !member->IsStatic()) return *member;
  std::vector<std::string_view> names;
  for (const Member* member : type.allMembers) names.push_back(member->name);
  name.Fail(fmt::format("{} has no field '{}'; it has: {}", type.name, name.Text(), fmt::join(names, ", ")));
}

}  // namespace

ValuePlan PlanValue(const Type& type, const ContentNode& node, const PlanContext& context) {
  switch (type.kind) {
    case TypeKind::Bool: return Constant(node.Bool());
    case TypeKind::Int: return Constant(node.Int());
    case TypeKind::UInt: return Constant(ReadUnsigned(node));
    case TypeKind::Long: return Constant(Required(TryParseLong(node.Text()), node));
    case TypeKind::Float: return Constant(node.Float());
    case TypeKind::Double: return Constant(Required(TryParseDouble(node.Text()), node));
    case TypeKind::Text: return Constant(node.Text());
    case TypeKind::Enum:
      // Enums are written through the type's own setter, as the number is held as int64_t whatever
      // the enum's size.
      return [&type, number = ReadEnum(type, node)](void* value, Targets) { type.setEnum(value, number); };
    case TypeKind::Optional:
    case TypeKind::List:
    case TypeKind::Dictionary: return PlanContainer(type, node, context);
    case TypeKind::Shared: return node.IsNull() ? Storing(type, {}) : PlanShared(type, node, context);
    case TypeKind::Reference: return node.IsNull() ? Storing(type, {}) : PlanReference(type, node, context);
    case TypeKind::Class: break;
  }
  return PlanClass(type, node, context);
}

ValuePlan PlanFields(const Type& type, const ContentNode& fields, const PlanContext& context) {
  if (const auto* reader = type.marks.Find<ContentReader>()) return PlanByReader(type, fields, *reader);
  std::vector<std::pair<const Member*, ValuePlan>> steps;
  for (const auto& [name, value] : fields.Entries()) {
    // PlanShared has already used this key to choose the type; FindField would look for a member
    // of that name.
    if (name.Text() == "class") continue;
    const Member& member = FindField(type, name);
    steps.emplace_back(&member, PlanValue(member.ValueType(), value, context));
  }
  return [&type, steps = std::move(steps)](void* object, Targets targets) {
    // Fields are written in the order of the content, not of their declaration.
    for (const auto& [member, assign] : steps)
      type.Write(object, *member, [&](void* value) { assign(value, targets); });
  };
}

const Type& FindContentType(const ContentNode& name) {
  const Type* type = nullptr;
  try {
    type = TypeRegistry::Global().Find(name.Text());
  } catch (const ArgumentError& ambiguous) {
    // Fails through the node in place of the registry's error, so that an ambiguous name also ends
    // as a content error.
    name.Fail(ambiguous.what());
  }
  if (!type) name.Fail(fmt::format("no type named '{}' is registered", name.Text()));
  if (!type->create) name.Fail(fmt::format("{} cannot be made without arguments", type->name));
  return *type;
}

}  // namespace tobrin::engine
