#pragma once

#include "server/hmac_key.h"

#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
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
    // The key of the day that when falls on, made once a day.
    std::shared_ptr<const Crypto::HmacKey> dayKey(std::int64_t day) const;

    Crypto::HmacKey m_secret;
    mutable std::mutex m_dayMutex;
    mutable std::int64_t m_day = 0;
    mutable std::shared_ptr<const Crypto::HmacKey> m_dayKey;
};

} // namespace Tollvane::Server
