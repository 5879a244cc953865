/*
 * Decodes a feature's meta data table into the class that its handler wants, and turns a failed or
 * ill-fitting decode into a warning and an empty result.
 */
#include "liveops/data/meta_data_reader.h"

#include <exception>

#include <fmt/format.h>

#include "base/diagnostics.h"
#include "core/json/json_serializer.h"

namespace tobrin::liveops {

base::Instance ReadMetaData(const FeatureData& feature, const base::Type& type) {
  if (!feature.MetaData) return {};
  try {
    base::Instance decoded = core::JsonSerializer::HashtableToObject(type, *feature.MetaData);
    // An empty result is passed on without a warning; an object of another class falls through to
    // one.
    if (!decoded || decoded.type->IsA(type)) return decoded;
    ReportWarning(fmt::format("The meta data of the feature {} is a {}, not a {}, and is not used.", feature.Id,
                              decoded.type->name, type.name));
  } catch (const std::exception& error) {
    ReportWarning(fmt::format("The meta data of the feature {} is not a {} and is not used: {}", feature.Id, type.name,
                              error.what()));
  }
  return {};
}

}  // namespace tobrin::liveops
