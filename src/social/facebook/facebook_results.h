#pragma once

#include <concepts>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "base/event.h"
#include "base/routine.h"

// The shape of every request of the social network module and of what it gives back.
namespace tobrin::social {

class IFacebookResult {
 public:
  virtual ~IFacebookResult() = default;
  // None when there is none.
  virtual const std::optional<std::string>& Error() const = 0;
  virtual bool DidCompleteWithoutError() const = 0;
  virtual bool HasError() const = 0;
};

// Implements a result interface over its error. A result that can also be cancelled overrides
// DidCompleteWithoutError.
template <std::derived_from<IFacebookResult> Interface>
class FacebookResultOf : public Interface {
 public:
  explicit FacebookResultOf(std::optional<std::string> error) : error(std::move(error)) {}
  const std::optional<std::string>& Error() const override { return error; }
  bool HasError() const override { return error.has_value(); }
  bool DidCompleteWithoutError() const override { return !error; }

 private:
  std::optional<std::string> error;
};

using FacebookResultBase = FacebookResultOf<IFacebookResult>;

// An SDK's error text, where an empty one means none.
inline std::optional<std::string> NoneIfEmpty(std::string error) {
  return error.empty() ? std::nullopt : std::optional(std::move(error));
}

// Run `Execute()` once, then read `GetResponse()`, which is null until it has ended.
template <class T>
class IFacebookRequest {
 public:
  virtual ~IFacebookRequest() = default;
  virtual Routine Execute() = 0;
  virtual std::shared_ptr<T> GetResponse() const = 0;
};

template <class T>
class FacebookRequestBase : public Object, public IFacebookRequest<T> {
 public:
  static constexpr std::string_view REQUEST_ERROR = "Request error";

  std::shared_ptr<T> GetResponse() const override { return result.Value(); }

 protected:
  void Respond(std::shared_ptr<T> response) { result.Set(std::move(response)); }

 private:
  EnumeratorResult<std::shared_ptr<T>> result;
};

// A request that is run to its end from a routine of the caller's, which it keeps alive meanwhile.
template <class T>
Routine ExecuteRequest(std::shared_ptr<IFacebookRequest<T>> request) {
  co_yield request->Execute();
}

}  // namespace tobrin::social
