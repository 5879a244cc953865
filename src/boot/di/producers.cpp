#include "boot/di/producers.h"

#include <algorithm>
#include <array>

#include <fmt/format.h>

#include "boot/composition/system_builder.h"

namespace tobrin::boot::di {
namespace {

using enum Producer::Kind;

constexpr std::array kKindNames{"ClassProducer", "SystemComposerProducer", "StaticSystemBuilderAsProducer",
                                "AutoSystemBuilderProducer"};

bool IsStaticSystemBuilder(const Type& type) {
  if (!type.name.ends_with("SystemBuilder") || (type.constructor && !type.constructor->parameters.empty()))
    return false;
  return type.marks.Has<BuildMethod>() || std::ranges::any_of(type.methods, &Method::isStatic);
}

bool IsConstructible(const Type& type) { return type.constructor || type.create; }

std::vector<WantedInjection> InjectionsOf(const Type& type, const std::vector<TypeGetter>& parameters) {
  const auto* mark = type.marks.Find<ParameterNames>();
  std::vector<WantedInjection> injections;
  for (size_t index = 0; index < parameters.size(); ++index) {
    injections.push_back({&parameters[index](), mark ? mark->names.at(index) : ""});
  }
  return injections;
}

auto SharedMembersOf(const Type& type) {
  return type.allMembers |
         std::views::filter([](const Member* member) { return member->ValueType().kind == TypeKind::Shared; });
}

}  // namespace

ISystemComposer::~ISystemComposer() = default;

std::unique_ptr<Producer> Producer::MakeProducerFromScannedType(const Type& type) {
  if (type.IsInterface() || type.kind != TypeKind::Class) return nullptr;
  if (type.IsA(TypeOf<ISystemBuilder>())) return std::make_unique<Producer>(AutoSystemBuilder, type);
  if (IsStaticSystemBuilder(type)) return std::make_unique<Producer>(StaticSystemBuilder, type);
  if (type.IsA(TypeOf<ISystemComposer>())) return std::make_unique<Producer>(SystemComposer, type);
  return IsConstructible(type) ? std::make_unique<Producer>(Class, type) : nullptr;
}

Producer::Producer(Kind kind, const Type& type) : kind(kind), ConstructingType(type) {
  if (IsSystemBuilder()) {
    const auto* method = type.marks.Find<BuildMethod>();
    if (!method) throw ReflectionGatheringException("Error building info on " + type.fullName);
    InjectionsNeeded = InjectionsOf(type, method->parameters);
    for (const TypeGetter result : method->results) ProducingTypes.push_back(&result());
    return;
  }

  if (!IsConstructible(type)) throw Error("Cannot find constructor for " + type.name);
  if (type.constructor) InjectionsNeeded = InjectionsOf(type, type.constructor->parameters);
  if (kind == Class) {
    ProducingTypes.push_back(&type);
  } else {
    for (const Member* member : SharedMembersOf(type)) ProducingTypes.push_back(&member->ValueType().element());
  }
}

std::string Producer::ToString() const {
  return fmt::format("{} wrapped by ({})", Name(), kKindNames[static_cast<size_t>(kind)]);
}

bool Producer::HasMatchingOutput(const Type& wantedType) const {
  return std::ranges::any_of(ProducingTypes, [&](const Type* product) { return product->IsA(wantedType); });
}

std::shared_ptr<ProductNode> Producer::Construct(std::span<const Instance> injections) const {
  const Type& type = ConstructingType;
  auto node = std::make_shared<ProductNode>();
  node->Producer = this;
  if (IsSystemBuilder()) {
    BuiltSystem system = type.marks.Find<BuildMethod>()->invoke(injections);
    node->WrappedInstance = std::move(system.record);
    node->instances = std::move(system.results);
    return node;
  }

  node->WrappedInstance = type.constructor ? type.constructor->invoke(injections) : type.Create();
  if (kind == Class) return node;
  for (const Member* member : SharedMembersOf(type)) {
    type.Read(node->WrappedInstance.object.get(), *member,
              [&](void* pointer) { node->instances.push_back(member->ValueType().load(pointer)); });
  }
  return node;
}

Producers::Producers(std::span<const Type* const> types) {
  for (const Type* type : types) {
    if (directTypeSupport.Contains(type)) continue;
    if (auto producer = Producer::MakeProducerFromScannedType(*type)) {
      producers.push_back(directTypeSupport.Add(type, std::move(producer)).get());
    }
  }
  std::ranges::stable_sort(producers, std::greater(), &Producer::kind);
}

const std::vector<const Producer*>& Producers::FindProducers(const Type& type) const {
  if (const auto* cached = cachedProducersForType.Find(&type)) return *cached;
  const Producer* direct = FindDirectProducer(type);
  std::vector<const Producer*> candidates;
  if (direct) candidates.push_back(direct);
  for (const Producer* producer : producers) {
    if (producer != direct && producer->HasMatchingOutput(type)) candidates.push_back(producer);
  }
  return cachedProducersForType.Add(&type, std::move(candidates));
}

const Producer* Producers::FindDirectProducer(const Type& type) const {
  const auto* producer = directTypeSupport.Find(&type);
  return producer ? producer->get() : nullptr;
}

}  // namespace tobrin::boot::di
