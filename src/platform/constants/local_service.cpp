/*
 * Moves the local addresses among the constants to the given port and configures Network with
 * certificate.pem from the service's folder.
 */
#include "platform/constants/local_service.h"

#include "engine/net/web_request.h"
#include "platform/constants/constants.h"

namespace tobrin::platform {

void UseLocalService(int port, const std::filesystem::path& serviceFolder) {
  Constants::MoveLocalService(port);
  Network::Configure({.trustedCertificate = serviceFolder / "certificate.pem"});
}

}  // namespace tobrin::platform
