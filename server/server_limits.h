#pragma once

#include <chrono>
#include <cstddef>

namespace Tollvane::Server {

// How much a client may send and how long it may take.
struct ServerLimits
{
    // The request line and all headers together.
    std::size_t headerBytes = 8 * 1024;
    std::size_t bodyBytes = 4 * 1024;
    // A connection must deliver each whole request (or, kept alive, the next
    // one) within this time, and take its answer within it too.
    std::chrono::seconds requestTimeout { 10 };
    std::size_t maxConnections = 256;
    // How long shutting down waits for requests in flight.
    std::chrono::seconds shutdownGrace { 10 };
};

} // namespace Tollvane::Server
