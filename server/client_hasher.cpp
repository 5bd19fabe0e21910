/*
 * hash turns the time into a day number, and dayKey caches that day's key behind a mutex for every
 * caller.
 */
#include "server/client_hasher.h"

#include "server/hmac.h"

namespace Tollvane::Server {

namespace {
constexpr std::size_t HashBytes = 16;
constexpr std::string_view Purpose = "client-address";
} // namespace

ClientHasher::ClientHasher(std::string secret)
    : m_secret(secret)
{ }

std::shared_ptr<const Crypto::HmacKey> ClientHasher::dayKey(std::int64_t day) const
{
    std::lock_guard lock(m_dayMutex);
    // The null check is needed for day 0, which equals m_day's starting value.
    if (!m_dayKey || m_day != day) {
        m_dayKey = std::make_shared<const Crypto::HmacKey>(
            m_secret.mac(std::string(Purpose) + '|' + std::to_string(day)));
        m_day = day;
    }
    // The key is returned as a shared_ptr, so a caller's key stays alive if another thread swaps
    // in the next day's key.
    return m_dayKey;
}

std::string ClientHasher::hash(
    std::string_view address, std::chrono::system_clock::time_point when) const
{
    const auto day = std::chrono::floor<std::chrono::days>(when).time_since_epoch().count();
    return Crypto::toHex(dayKey(day)->mac(address).substr(0, HashBytes));
}

} // namespace Tollvane::Server
