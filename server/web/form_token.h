#pragma once

#include "server/crypto/hmac_key.h"
#include "server/results/clock.h"

#include <chrono>
#include <string>
#include <string_view>

namespace Tollvane::Server {

// Issues and checks the anti-forgery token of the confirmation form. A token
// is "issued.nonce.mac": the issue time in seconds, a random nonce and an
// HMAC-SHA256 under the server secret over the price, state, time and nonce.
class FormToken
{
public:
    static constexpr std::chrono::seconds Lifetime { 3600 };
    // How far ahead of the server's clock an issue time may lie.
    static constexpr std::chrono::seconds AllowedSkew { 60 };
    static constexpr std::size_t MaxLength = 128;

    enum class Verdict { Valid, Malformed, Forged, Expired };

    FormToken(std::string secret, const Clock &clock);

    std::string issue(int cents, std::string_view state) const;
    // Checks token against the form's price and state; on Valid, nonce
    // receives the token's nonce, which may be used once.
    Verdict check(
        std::string_view token, int cents, std::string_view state, std::string &nonce) const;

private:
    std::string mac(
        int cents, std::string_view state, std::string_view issued, std::string_view nonce) const;

    Crypto::HmacKey m_key;
    const Clock &m_clock;
};

} // namespace Tollvane::Server
