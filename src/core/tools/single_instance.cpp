/*
 * Guards one static slot per class and remembers the slots used, so that all can be emptied
 * together.
 */
#include "core/tools/single_instance.h"

#include <set>
#include <string>

#include "base/error.h"
#include "base/type.h"
#include "base/type_name.h"

namespace tobrin::core {
namespace {

std::set<SingleInstanceBase**>& UsedSlots() {
  // Created on first use, so it is ready even for an instance made during static initialization.
  static std::set<SingleInstanceBase**> slots;
  return slots;
}

std::string FullName(const std::type_info& id) {
  const Type* type = FindRegisteredType(id);
  return type ? type->fullName : QualifiedName(id);
}

}  // namespace

SingleInstanceBase::SingleInstanceBase(SingleInstanceBase*& slot, const std::type_info& type) : slot(slot) {
  if (slot) throw InvalidOperationError("SingleInstance already initialized: type=" + FullName(type));
  UsedSlots().insert(&slot);
  // Set before the constructor of T itself runs, so Instance() already answers during it.
  slot = this;
}

SingleInstanceBase::~SingleInstanceBase() {
  // After a reset the slot may be empty or hold a newer object, which this one must not remove.
  if (slot == this) slot = nullptr;
}

void SingleInstanceBase::ThrowMissing(const std::type_info& type) {
  throw NullError("There is no " + FullName(type) + " yet.");
}

void SingleInstanceRuntimeInitializer::InvokeInitializeMethods() {
  // Clears the pointers without destroying the objects, which stay with their owners.
  for (SingleInstanceBase** slot : UsedSlots()) *slot = nullptr;
}

}  // namespace tobrin::core
