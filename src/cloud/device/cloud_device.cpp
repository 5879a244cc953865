/*
 * Maps the device's fields to the JSON names they have in the record the registrator stores.
 */
#include "cloud/device/cloud_device.h"

#include "base/type_builder.h"

namespace tobrin::cloud {

void CloudDevice::Describe(TypeBuilder<CloudDevice>& type) {
  type.Json("_id", &CloudDevice::CloudId)
      .Json("pushEnabled", &CloudDevice::PushEnabled)
      .Json("countryCode", &CloudDevice::CountryCode);
}

}  // namespace tobrin::cloud
