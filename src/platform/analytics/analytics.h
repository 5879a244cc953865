#pragma once

#include <concepts>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>

#include "base/date_time.h"
#include "base/error.h"
#include "base/event.h"
#include "base/json.h"
#include "base/type.h"

// An analytics event is a plain struct whose fields are parameters. It needs no registering, so it usually sits in the
// anonymous namespace of the file that logs it:
//
//   struct GateOpenedEvent : BasicEvent {
//     static void Describe(TypeBuilder<GateOpenedEvent>& type) {
//       type.Base<BasicEvent>().Mark(EventAttribute{"gateOpened"}).Field("Keys", &GateOpenedEvent::Keys);
//     }
//     RequiredParam<int> Keys;
//   };
//   analytics.LogEvent(GateOpenedEvent{.Keys = 3});

namespace tobrin::platform {

struct EventDefinition;

struct EventAttribute {
  std::string_view EventName;
  bool ValidationRequired = true;
};

using EventValue = std::variant<int, double, bool, DateTime, std::string>;

// The mark on the type of a parameter.
struct EventParam {
  bool required = false;
  size_t valueIndex = 0;  // in EventValue
  std::optional<EventValue> (*read)(const void* param) = nullptr;
};

// Holds one of the types of EventValue. While it is unset, which an empty text is not, an optional one is left out of
// the record and a required one is reported as missing.
template <class T, bool required>
struct AnalyticsParam : std::optional<T> {
  using std::optional<T>::optional;
  AnalyticsParam(std::optional<T> value) : std::optional<T>(std::move(value)) {}
  AnalyticsParam(std::same_as<std::string_view> auto text) : std::optional<T>(text) {}

  static void Describe(TypeBuilder<AnalyticsParam>& type) {
    const auto read = [](const void* param) -> std::optional<EventValue> {
      const auto& held = *static_cast<const AnalyticsParam*>(param);
      if (!held.has_value()) return std::nullopt;
      return EventValue(*held);
    };
    type.Mark(EventParam{required, EventValue(std::in_place_type<T>).index(), read});
  }
};

template <class T>
using RequiredParam = AnalyticsParam<T, true>;
template <class T>
using OptionalParam = AnalyticsParam<T, false>;

// The base of most events. Decorators fill it, so whoever logs one leaves these alone.
struct BasicEvent {
  static void Describe(TypeBuilder<BasicEvent>& type);

  void SetUserLevel(int userLevel) { UserLevel = userLevel; }
  // -1, for no version, is not sent.
  void SetConfigVersion(int configVersion);
  void SetFeatureManagerParameters(std::optional<std::string> types, std::optional<std::string> instanceIds);
  void SetProgressionParameters(int userProgression, double userProgressionWithGates);
  void SetInventoryManagerParameters(int userLives) { UserLives = userLives; }

  RequiredParam<int> UserLevel;
  OptionalParam<int> ConfigVersion;
  OptionalParam<std::string> AllActiveFeatureTypes;
  OptionalParam<std::string> AllActiveFeatureInstances;
  OptionalParam<int> UserProgression;
  OptionalParam<double> UserProgressionWithGates;
  RequiredParam<int> UserLives;
};

// Something unwanted that the game has got over: `ClientErrorEvent{.errorName = "NoSuchLevel", .data0 = id}`.
struct ClientErrorEvent {
  static void Describe(TypeBuilder<ClientErrorEvent>& type);
  // With the text and the trace of a caught exception.
  static ClientErrorEvent Of(std::string errorName, const std::exception_ptr& error = std::current_exception());

  RequiredParam<std::string> errorName;
  RequiredParam<std::string> stackTrace = ToString(std::source_location::current());  // where the event is made
  OptionalParam<std::string> exception;
  OptionalParam<std::string> data0, data1, data2, data3, data4, data5;
};

// Fills the fields that many events share, just before one is recorded.
class IEventDecorator {
 public:
  virtual ~IEventDecorator() = default;
  virtual void DecorateIfMatching(const Instance& eventObject) = 0;
};

// A decorator of the events that are, or derive from, a T.
template <class T>
class EventDecorator : public IEventDecorator {
 public:
  virtual void Decorate(T& eventObject) = 0;

 private:
  void DecorateIfMatching(const Instance& eventObject) final {
    if (const std::shared_ptr<T> matching = eventObject.As<T>()) Decorate(*matching);
  }
};

class IAnalytics {
 public:
  virtual ~IAnalytics() = default;
  virtual void RegisterDecorator(std::shared_ptr<IEventDecorator> decorator) = 0;

  template <class EventObject>
  void LogEvent(EventObject eventObject, std::optional<double> overrideEventTimestamp = {},
                std::optional<std::string> overrideSessionId = {}) {
    LogInstance(Instance::Of(std::make_shared<EventObject>(std::move(eventObject))), overrideEventTimestamp,
                std::move(overrideSessionId));
  }

  // The event's name, its definition and the finished record.
  Event<std::string_view, const EventDefinition&, const Hashtable&> EventLogged;

 protected:
  virtual void LogInstance(const Instance& eventObject, std::optional<double> overrideEventTimestamp,
                           std::optional<std::string> overrideSessionId) = 0;
};

}  // namespace tobrin::platform
