#pragma once

#include <span>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "base/type_builder.h"

namespace tobrin::base {

// The types that can be found without being named in code: by name from a template, by mark or base from the scanner,
// or as the class of an object behind a base pointer. Each folder's RegisterTypes fills it, in a fixed order.
class TypeRegistry {
 public:
  // A named group of types, in the order they were added.
  struct Module {
    std::string name;
    std::vector<const Type*> types;
  };

  // The module of the game itself, as opposed to those of its framework.
  static constexpr std::string_view kMainModule = "TobrinNomwick";

  static TypeRegistry& Global();

  // Types are added to the module that was begun last.
  void BeginModule(std::string_view name);

  // Adding a type again changes nothing.
  template <class... Ts>
  void Add() {
    (Add(TypeOf<Ts>()), ...);
  }
  void Add(const Type& type);

  // From here on nothing new can be added, and any thread may read.
  void Freeze() { frozen = true; }

  std::span<const Module> Modules() const { return modules; }
  const Type* Find(const std::type_info& id) const;
  // By full name, or by simple name; a simple name that several types share is an ArgumentError.
  const Type* Find(std::string_view name) const;

 private:
  std::vector<Module> modules;
  size_t current = 0;
  std::unordered_map<std::type_index, const Type*> byId;
  std::unordered_multimap<std::string_view, const Type*> byName;
  bool frozen = false;
};

}  // namespace tobrin::base
