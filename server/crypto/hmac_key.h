#pragma once

#include <string>
#include <string_view>

using EVP_MAC_CTX = struct evp_mac_ctx_st;

namespace Tollvane::Server::Crypto {

// An HMAC-SHA256 key set up once: each MAC starts from a copy of the keyed
// state instead of looking up the algorithm and hashing the key again.
// Safe to use from several threads at once.
class HmacKey
{
public:
    explicit HmacKey(std::string_view key);
    ~HmacKey();
    HmacKey(const HmacKey &) = delete;
    HmacKey &operator=(const HmacKey &) = delete;

    // HMAC-SHA256 of message, as 32 raw bytes.
    std::string mac(std::string_view message) const;

private:
    EVP_MAC_CTX *m_keyed = nullptr;
};

} // namespace Tollvane::Server::Crypto
