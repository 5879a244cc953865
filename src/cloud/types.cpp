#include "cloud/types.h"

#include "cloud/delivery/automatic_bundles.h"

namespace tobrin::cloud {

void RegisterCloudTypes(TypeRegistry& types) { types.Add<AssetBundleUrlDatabase>(); }

}  // namespace tobrin::cloud
