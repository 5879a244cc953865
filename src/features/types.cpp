#include "features/types.h"

#include "features/celebrations/celebration_view.h"

namespace tobrin::features {

void RegisterFeaturesTypes(TypeRegistry& types) {
  types.Add<CelebrationManager, CelebrationItem, CelebrationTrophy, CelebrationSongItem, CelebrationView>();
}

}  // namespace tobrin::features
