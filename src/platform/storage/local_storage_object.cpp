/*
 * Reads a stored text and decodes it as the given type; a decoding error becomes a warning and an
 * empty result.
 */
#include "platform/storage/local_storage_object.h"

#include <fmt/format.h>

#include "base/diagnostics.h"

namespace tobrin::platform {

Instance LoadStoredRecord(const ILocalStorageString& storage, const Type& type) {
  const std::string text = storage.Load();
  // Loading stands outside the try, so its errors reach the caller.
  try {
    return JsonSerializer::Decode(type, text);
  } catch (const Error& error) {
    ReportWarning(fmt::format("The stored {} does not decode and starts anew. {}", type.name, error.what()));
    return {};
  }
}

}  // namespace tobrin::platform
