#pragma once

#include <concepts>
#include <memory>
#include <type_traits>
#include <typeinfo>

#include "base/namespaces.h"

namespace tobrin::boot {

class IManager {
 public:
  virtual ~IManager() = default;

  // Once, when the boot has registered every manager.
  virtual void ManagersConstructed() = 0;
};

// Where views and other code that nobody hands anything to find the game's managers. Only the boot (or a test) writes,
// through an instance; anyone on the main thread reads. A manager is found under exactly the type it was registered as.
class ManagerRepository {
 public:
  // Forgets everything that was registered before.
  ManagerRepository();

  // `Register(manager)` files it under its own class, `Register<IKey>(manager)` under IKey, where it may be null.
  // A key that is taken is an ArgumentError.
  template <class Key = void, class T>
  std::shared_ptr<T> Register(std::shared_ptr<T> manager) {
    if constexpr (!std::is_void_v<Key>) {
      const std::shared_ptr<Key> keyed = manager;
      Add(typeid(Key), keyed, std::derived_from<Key, IManager> ? AsManager(keyed.get()) : nullptr);
    } else {
      T* object = manager.get();
      if (!object) ThrowNull(typeid(T));
      Add(typeid(*object), std::shared_ptr<void>(manager, WholeObject(object)), AsManager(object));
    }
    return manager;
  }

  // Tells each entry whose key is an IManager, in the order of registration.
  void SetupManagers();

  // Throws KeyError when nothing is registered as T, and NullError when null is.
  template <class T>
  static T& Get() {
    return *static_cast<T*>(Require(typeid(T)).get());
  }
  template <class T>
  static std::shared_ptr<T> GetShared() {
    return std::static_pointer_cast<T>(Require(typeid(T)));
  }
  // Null in either case.
  template <class T>
  static T* Find() {
    const std::shared_ptr<void>* manager = Find(typeid(T));
    return manager ? static_cast<T*>(manager->get()) : nullptr;
  }

  template <class T>
  static bool Has() {
    return Find(typeid(T)) != nullptr;
  }
  template <class T>
  static bool Contains() {
    return Has<T>();
  }

 private:
  template <class T>
  static void* WholeObject(T* object) {
    if constexpr (std::is_polymorphic_v<T>) return dynamic_cast<void*>(object);
    return object;
  }
  template <class T>
  static IManager* AsManager([[maybe_unused]] T* object) {
    if constexpr (std::is_polymorphic_v<T>) return dynamic_cast<IManager*>(object);
    return nullptr;
  }

  static void Add(const std::type_info& key, std::shared_ptr<void> object, IManager* manager);
  static const std::shared_ptr<void>* Find(const std::type_info& key);
  static const std::shared_ptr<void>& Require(const std::type_info& key);
  [[noreturn]] static void ThrowNull(const std::type_info& key);
};

}  // namespace tobrin::boot
