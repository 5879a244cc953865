/*
 * Enters two of the cloud types in the registry it is given.
 */
#include "cloud/types.h"

#include "cloud/delivery/automatic_bundles.h"
#include "cloud/user/friends.h"

namespace tobrin::cloud {

void RegisterCloudTypes(TypeRegistry& types) { types.Add<AssetBundleUrlDatabase, UserSettingsForCloudUser>(); }

}  // namespace tobrin::cloud
