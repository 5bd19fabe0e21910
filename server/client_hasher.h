#pragma once

#include <chrono>
#include <string>
#include <string_view>

namespace Tollvane::Server {

// Turns a client's address into a short keyed hash that changes every day
// (UTC), so that submissions can be told apart for rate limits and
// duplicates without keeping the address.
class ClientHasher
{
public:
    explicit ClientHasher(std::string secret);
    std::string hash(std::string_view address, std::chrono::system_clock::time_point when) const;

private:
    std::string m_secret;
};

} // namespace Tollvane::Server
