#pragma once

#include <cstdint>
#include <string>

namespace Tollvane::Server {

// One confirmed submission as it is kept: nothing about who sent it.
struct Submission
{
    int cents = 0;
    // Index into Tollvane::StateList.
    std::size_t stateIndex = 0;
    // Seconds since 1970 (UTC).
    std::int64_t time = 0;
    // The form token's nonce; a nonce is recorded once only.
    std::string nonce;
};

} // namespace Tollvane::Server
