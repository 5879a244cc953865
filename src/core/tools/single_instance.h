#pragma once

#include <memory>
#include <typeinfo>

#include "base/namespaces.h"

namespace tobrin::core {

// The part of SingleInstance<T> that does not depend on T.
class SingleInstanceBase {
 public:
  SingleInstanceBase(const SingleInstanceBase&) = delete;
  SingleInstanceBase& operator=(const SingleInstanceBase&) = delete;

 protected:
  SingleInstanceBase(SingleInstanceBase*& slot, const std::type_info& type);
  ~SingleInstanceBase();

  [[noreturn]] static void ThrowMissing(const std::type_info& type);

 private:
  SingleInstanceBase*& slot;
};

// The base of a class of which only one object may exist at a time; making a second throws InvalidOperationError.
// Whoever makes the object owns it.
template <class T>
class SingleInstance : public SingleInstanceBase {
 public:
  static bool HasInstance() { return instance != nullptr; }
  // Throws NullError while there is none.
  static T& Instance() {
    if (!instance) ThrowMissing(typeid(T));
    return static_cast<T&>(*instance);
  }

 protected:
  SingleInstance() : SingleInstanceBase(instance, typeid(T)) {}

  static void ResetInstance() { instance = nullptr; }

 private:
  static inline SingleInstanceBase* instance = nullptr;
};

namespace SingleInstanceRuntimeInitializer {

// Forgets every single instance, for a game that starts afresh in a process that has run one.
void InvokeInitializeMethods();

}  // namespace SingleInstanceRuntimeInitializer

// A shared object that anyone may replace.
template <class T>
class Singleton {
 public:
  static T& CreateInstance() { return *(Instance = std::make_shared<T>()); }

  static inline std::shared_ptr<T> Instance;
};

}  // namespace tobrin::core
