#include "server/client_hasher.h"

#include "server/hmac.h"

namespace Tollvane::Server {

namespace {
constexpr std::size_t HashBytes = 16;
constexpr std::string_view Purpose = "client-address";
} // namespace

ClientHasher::ClientHasher(std::string secret)
    : m_secret(std::move(secret))
{ }

std::string ClientHasher::hash(
    std::string_view address, std::chrono::system_clock::time_point when) const
{
    const auto day = std::chrono::floor<std::chrono::days>(when).time_since_epoch().count();
    const auto dayKey
        = Crypto::hmacSha256(m_secret, std::string(Purpose) + '|' + std::to_string(day));
    return Crypto::toHex(Crypto::hmacSha256(dayKey, address).substr(0, HashBytes));
}

} // namespace Tollvane::Server
