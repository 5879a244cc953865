#pragma once

#include <memory>
#include <string_view>
#include <typeinfo>

#include "base/event.h"
#include "base/json.h"

namespace tobrin::platform {

// Marks a record as the one that the configuration document holds under this name. The record must be registered, and
// its shipped values go in content/configuration/<Name>.yaml.
//
//   type.Mark(ConfigProvider{"GateConfig"}).Json("QuestRegenerationTime", &GateConfig::QuestRegenerationTime);
struct ConfigProvider {
  std::string_view Name;
};

class IConfigurationRepositoryGetter {
 public:
  virtual ~IConfigurationRepositoryGetter() = default;

  // The record of the current document, with its defaults when the document lacks it. Each update makes new records,
  // so read it at each use. Null only for a class that is no registered record.
  template <class T>
  std::shared_ptr<const T> GetConfig() const {
    return std::static_pointer_cast<const T>(FindConfig(typeid(T)));
  }

 protected:
  virtual std::shared_ptr<const void> FindConfig(const std::type_info& record) const = 0;
};

class IConfigurationRepository {
 public:
  virtual ~IConfigurationRepository() = default;
  virtual int GetVersion() const = 0;

  // Raised when the records of a new document are in place.
  Event<> ConfigurationUpdated;
};

class IConfigurationManager : public IConfigurationRepository, public IConfigurationRepositoryGetter {};

// All that a class needs which reads one record. It is a small value; `Get` follows updates.
template <class T>
class ConfigGetter {
 public:
  ConfigGetter(const IConfigurationRepositoryGetter& repositoryGetter) : repositoryGetter(&repositoryGetter) {}

  std::shared_ptr<const T> Get() const { return repositoryGetter->GetConfig<T>(); }

 private:
  const IConfigurationRepositoryGetter* repositoryGetter;
};

class IConfigurationGetterFactory {
 public:
  virtual ~IConfigurationGetterFactory() = default;

  template <class T>
  ConfigGetter<T> GetConfiguration() const {
    return RepositoryGetter();
  }

 protected:
  virtual const IConfigurationRepositoryGetter& RepositoryGetter() const = 0;
};

class IConfigurationUpdateController {
 public:
  virtual ~IConfigurationUpdateController() = default;
  // Applies the document that was last downloaded by this version of the app, or else the shipped one.
  virtual void UpdateRepository() = 0;
  // Stores and applies a downloaded document. One that does not fit the records is reported and changes nothing.
  virtual bool UpdateRepository(const Hashtable& rawConfiguration) = 0;
};

}  // namespace tobrin::platform
