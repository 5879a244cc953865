/*
 * Builds the run-time descriptions of types and answers lookups on them. The Type constructor lets
 * `describe` fill it through the TypeBuilderBase methods, then gathers the members of its bases.
 * Lookups try the type itself first and then go depth first through its bases, in the order they
 * were added. Types are told apart by address. Members and methods expect a pointer to their
 * declaring type, so Type's own Read and Write send the object through Upcast first.
 */
#include "base/type.h"

#include <algorithm>
#include <cctype>

#include <fmt/format.h>

#include "base/error.h"
#include "base/type_builder.h"
#include "base/type_name.h"

namespace tobrin::base {
namespace {

std::string DottedName(const std::type_info& id) {
  constexpr std::string_view kAnonymous = "(anonymous namespace)::";
  std::string name = QualifiedName(id);
  // This has to come before the next loop, which would turn the "::" in the searched text into a
  // dot: `a::(anonymous namespace)::B` becomes `a::B` and then `a.B`.
  for (size_t at; (at = name.find(kAnonymous)) != name.npos;) name.erase(at, kAnonymous.size());
  for (size_t at; (at = name.find("::")) != name.npos;) name.replace(at, 2, ".");
  return name;
}

// The first answer of `find` for the type or, failing that, for one of its bases.
template <class Find>
auto SearchUpwards(const Type& type, const Find& find) -> decltype(find(type)) {
  if (const auto found = find(type)) return found;
  for (const Type::Base& base : type.bases) {
    if (const auto found = SearchUpwards(*base.type, find)) return found;
  }
  return {};
}

template <class Item>
const Item* FindNamed(const std::vector<Item>& items, std::string_view name) {
  const auto found = std::ranges::find(items, name, &Item::name);
  return found == items.end() ? nullptr : &*found;
}

}  // namespace

const std::any* Marks::Find(const std::type_info& mark) const {
  const auto found = std::ranges::find_if(all, [&](const std::any& held) { return held.type() == mark; });
  return found == all.end() ? nullptr : &*found;
}

std::shared_ptr<void> Instance::CastTo(const Type& target) const {
  void* adjusted = object ? type->Upcast(object.get(), target) : nullptr;
  // Shares ownership with `object` while pointing at the base part, so the whole object lives as
  // long as the result.
  return adjusted ? std::shared_ptr<void>(object, adjusted) : nullptr;
}

std::shared_ptr<void> Instance::Require(const Type& target) const {
  auto adjusted = CastTo(target);
  if (object && !adjusted) {
    throw InvalidCastError(fmt::format("{} is not described as being a {}.", type->name, target.name));
  }
  return adjusted;
}

void Member::Read(const void* owner, ValueVisitor visit) const {
  void* object = const_cast<void*>(owner);
  if (accessor) return accessor(object, false, visit);
  visit(staticAddress ? staticAddress : static_cast<char*>(object) + offset);
}

void Member::Write(void* owner, ValueVisitor change) const {
  if (accessor) return accessor(owner, true, change);
  Read(owner, change);
}

Any Method::Invoke(void* owner, std::span<const Any> arguments) const {
  if (arguments.size() < parameters.size()) {
    throw ArgumentError(fmt::format("{}.{} takes {} arguments, not {}.", declaringType->name, name, parameters.size(),
                                    arguments.size()));
  }
  return call(owner, arguments);
}

Type::Type(const std::type_info& id, void (*describe)(Type&))
    : id(id), name(UnqualifiedName(id)), fullName(DottedName(id)) {
  describe(*this);
  // Pointers into `members` hold only while that vector does not grow, so they are taken after
  // `describe` has added everything.
  for (const Member& member : members) allMembers.push_back(&member);
  for (const Base& base : bases) {
    for (const Member* member : base.type->allMembers) {
      // A base reached by two paths gives its members once. The test is by address, so a base's
      // member stays listed beside one of the same name here.
      if (std::ranges::find(allMembers, member) == allMembers.end()) allMembers.push_back(member);
    }
  }
}

bool Type::IsInterface() const {
  // `IGate` passes if abstract, `Item` does not, as its second letter is small. The cast is needed
  // because std::isupper is undefined for most negative values.
  return isAbstract && name.size() > 1 && name[0] == 'I' && std::isupper(static_cast<unsigned char>(name[1]));
}

const Type* Type::Parent() const {
  const auto found = std::ranges::find_if(bases, [](const Base& base) { return !base.type->IsInterface(); });
  return found == bases.end() ? nullptr : found->type;
}

bool Type::IsA(const Type& other) const {
  return SearchUpwards(*this, [&](const Type& type) { return type == other; });
}

void* Type::Upcast(const void* object, const Type& base) const {
  void* pointer = const_cast<void*>(object);
  if (*this == base) return pointer;
  for (const Base& direct : bases) {
    // Each step applies its own shift, as a base may lie at another address than the whole object.
    // Null from one base only sends the search on to the next.
    if (void* found = direct.type->Upcast(direct.upcast(pointer), base)) return found;
  }
  return nullptr;
}

const Member* Type::FindMember(std::string_view memberName) const {
  return SearchUpwards(*this, [&](const Type& type) { return FindNamed(type.members, memberName); });
}

const Method* Type::FindMethod(std::string_view methodName) const {
  return SearchUpwards(*this, [&](const Type& type) { return FindNamed(type.methods, methodName); });
}

const std::any* Type::FindMark(const std::type_info& mark) const {
  return SearchUpwards(*this, [&](const Type& type) { return type.marks.Find(mark); });
}

void Type::Read(const void* object, const Member& member, ValueVisitor visit) const {
  member.Read(Upcast(object, *member.declaringType), visit);
}

void Type::Write(void* object, const Member& member, ValueVisitor change) const {
  member.Write(Upcast(object, *member.declaringType), change);
}

Instance Type::Create() const {
  if (!create) throw InvalidOperationError(fmt::format("{} cannot be made without arguments.", fullName));
  return {create(), this};
}

const EnumValue* Type::FindValue(std::string_view valueName) const { return FindNamed(values, valueName); }

const EnumValue* Type::FindValue(int64_t value) const {
  // Only exact numbers match: with 1 and 2 listed, a combined 3 gives null. Of two names for one
  // number the first wins.
  const auto found = std::ranges::find(values, value, &EnumValue::value);
  return found == values.end() ? nullptr : &*found;
}

void TypeBuilderBase::SetFullName(std::string_view fullName) { type.fullName = fullName; }

void TypeBuilderBase::AddBase(const Type& base, void* (*upcast)(void*)) {
  // IsA also sees indirect bases, so Object, which is added after the description, is dropped when
  // a described base already brings it.
  if (!type.IsA(base)) type.bases.push_back({&base, upcast});
}

Member& TypeBuilderBase::AddMember(std::string_view name, TypeGetter valueType, std::initializer_list<std::any> marks) {
  Member& member = type.members.emplace_back();
  member.name = name;
  member.valueType = valueType;
  member.declaringType = &type;
  member.marks.all = marks;
  return member;
}

void TypeBuilderBase::MarkAsJson(NullOmissionOption omission) {
  // Marks the member added last, so it must directly follow the AddMember it belongs to.
  type.members.back().marks.all.emplace_back(JsonSerializable{omission});
}

Method& TypeBuilderBase::AddMethod(std::string_view name, std::initializer_list<std::any> marks) {
  Method& method = type.methods.emplace_back();
  method.name = name;
  method.declaringType = &type;
  method.marks.all = marks;
  return method;
}

}  // namespace tobrin::base
