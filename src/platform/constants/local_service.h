#pragma once

#include <filesystem>

#include "base/namespaces.h"

namespace tobrin::platform {

// Points the development constants at the service on that port, and trusts the certificate in its folder.
void UseLocalService(int port, const std::filesystem::path& serviceFolder);

}  // namespace tobrin::platform
