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
    // The request line and headers must arrive within this (at most
    // requestTimeout); a body within BodyGrace plus its length at
    // MinBodyBytesPerSecond (at most requestTimeout too).
    std::chrono::seconds headerTimeout { 5 };
    static constexpr std::chrono::seconds BodyGrace { 2 };
    static constexpr std::size_t MinBodyBytesPerSecond = 1024;
    std::size_t maxConnections = 256;
    // Connections one client address (an IPv6 client's /64) may hold at
    // once; a trusted proxy's are not counted.
    std::size_t maxClientConnections = 32;
    // Connections over a cap are answered 503 with this Retry-After, at most
    // MaxRefusing of them at a time (beyond that they are closed unanswered).
    static constexpr std::chrono::seconds RetryAfter { 5 };
    static constexpr std::size_t MaxRefusing = 16;
    // How long shutting down waits for requests in flight.
    std::chrono::seconds shutdownGrace { 10 };
};

} // namespace Tollvane::Server
