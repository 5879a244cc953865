#pragma once

#include <memory>

#include "engine/net/web_request.h"

namespace tobrin::engine {

// All transfers share one worker thread, started with the first, so that no look-up or handshake stalls a frame.
std::shared_ptr<IWebTransport> MakeCurlTransport(NetworkSettings settings);

}  // namespace tobrin::engine
