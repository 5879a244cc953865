#pragma once

#include <memory>
#include <optional>
#include <string>
#include <typeinfo>
#include <vector>

#include "base/date_time.h"
#include "base/routine.h"
#include "boot/composition/system_builder.h"
#include "engine/scene/asset.h"
#include "platform/analytics/analytics.h"

// What must be on the device before some content can be shown. The service fetches what is missing, and deletes what
// has long gone unused.
namespace tobrin::cloud {

// Its exact class is its kind, which decides what the identifier means and who checks it.
class Prerequisite {
 public:
  using List = std::vector<std::shared_ptr<const Prerequisite>>;

  explicit Prerequisite(std::string identifier) : identifier(std::move(identifier)) {}
  virtual ~Prerequisite() = default;

  const std::string& GetIdentifier() const { return identifier; }
  // Throws ArgumentError for one that would close a cycle.
  void AddDependency(std::shared_ptr<const Prerequisite> dependency);
  const List& GetDependencies() const { return dependencies; }

 private:
  bool Reaches(const Prerequisite& other) const;

  std::string identifier;
  List dependencies;
};

class IPrerequisiteChecker {
 public:
  virtual ~IPrerequisiteChecker() = default;
  // Stored with the assets that it has resolved.
  virtual std::string GetId() const = 0;
  virtual const std::type_info& PrerequisiteType() const = 0;
  virtual bool IsFulfilled(const Prerequisite& prerequisite) const = 0;
};

class IPrerequisiteResolver : public IPrerequisiteChecker {
 public:
  virtual Routine Resolve(std::shared_ptr<const Prerequisite> prerequisite, EnumeratorResult<bool> result) = 0;
  virtual void DeleteAsset(const std::string& prerequisiteId) = 0;
  virtual std::shared_ptr<Asset> LoadAsset(const Prerequisite& prerequisite) = 0;
};

class IPrerequisitesProvider {
 public:
  virtual ~IPrerequisitesProvider() = default;
  virtual Prerequisite::List GetAllPrerequisites() const = 0;
  virtual Prerequisite::List GetPrerequisitesForContext(const std::string& context) const = 0;
};

// A prerequisite of a kind without a checker is a KeyError.
class IPrerequisites {
 public:
  virtual ~IPrerequisites() = default;
  // Without a context, all of them.
  virtual bool IsPrerequisitesFulfilledForContext(const std::optional<std::string>& context) const = 0;
  // One after another. One whose dependencies are still missing at its turn waits for the next run.
  virtual Routine ResolvePrerequisites() = 0;
  virtual void Register(std::shared_ptr<IPrerequisitesProvider> provider) = 0;
  virtual void Register(std::shared_ptr<IPrerequisiteChecker> checker) = 0;
};

class IAssetPrerequisites : public IPrerequisites {
 public:
  // Null when it is not on the device. Loading counts as a use.
  template <class T>
  std::shared_ptr<T> LoadAsset(const Prerequisite& prerequisite) {
    return std::static_pointer_cast<T>(Instance::Of(LoadAnyAsset(prerequisite)).Require(TypeOf<T>()));
  }

 private:
  virtual std::shared_ptr<Asset> LoadAnyAsset(const Prerequisite& prerequisite) = 0;
};

struct ExpirationConfiguration {
  TimeSpan AssetExpirationTime;
};

struct PrerequisitesSystem {
  std::shared_ptr<IPrerequisites> prerequisites;
  std::shared_ptr<IAssetPrerequisites> assetPrerequisites;
};

struct PrerequisitesSystemBuilder : ISystemBuilder {
  static PrerequisitesSystem Build(IAnalytics& analytics, ExpirationConfiguration& expiration);
};

}  // namespace tobrin::cloud
