#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>

#include "base/date_time.h"
#include "base/type.h"

// An analytics event is a plain registered struct whose fields are parameters:
//
//   struct GateOpenedEvent {
//     static void Describe(TypeBuilder<GateOpenedEvent>& type) {
//       type.Mark(EventAttribute{"gateOpened"}).Field("Keys", &GateOpenedEvent::Keys);
//     }
//     RequiredParam<int> Keys;
//   };
//   analytics.LogEvent(GateOpenedEvent{.Keys = 3});

namespace tobrin::platform {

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

// Unset until it is given a value. An optional one is then left out of the record; a required one is a fault.
template <class T, bool required>
struct AnalyticsParam : std::optional<T> {
  using std::optional<T>::optional;
  AnalyticsParam(std::optional<T> value) : std::optional<T>(std::move(value)) {}

  static void Describe(TypeBuilder<AnalyticsParam>& type) {
    const auto read = [](const void* param) -> std::optional<EventValue> {
      const auto& held = *static_cast<const AnalyticsParam*>(param);
      if (!held.has_value()) return std::nullopt;
      return EventValue(*held);
    };
    type.Mark(EventParam{required, EventValue(T()).index(), read});
  }
};

template <class T>
using RequiredParam = AnalyticsParam<T, true>;
template <class T>
using OptionalParam = AnalyticsParam<T, false>;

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

// TODO(analytics): the client behind this interface, its EventLogged event, and BasicEvent.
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

 protected:
  virtual void LogInstance(const Instance& eventObject, std::optional<double> overrideEventTimestamp,
                           std::optional<std::string> overrideSessionId) = 0;
};

}  // namespace tobrin::platform
