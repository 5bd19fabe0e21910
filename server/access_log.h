#pragma once

#include <chrono>
#include <string_view>

namespace Tollvane::Server {

// One line per answered request on standard error: time, method, target,
// status, body bytes and how long the answer took. No client address.
class AccessLog
{
public:
    static constexpr std::size_t MaxTargetShown = 200;
    static void write(std::string_view method, std::string_view target, unsigned status,
        std::size_t bytes, std::chrono::steady_clock::duration took);
};

} // namespace Tollvane::Server
