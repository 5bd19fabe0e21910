#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace Tollvane::Server {

// Decides which address a request comes from: the peer's, or, when the peer
// is a trusted reverse proxy, the nearest untrusted hop in X-Forwarded-For.
class ClientAddress
{
public:
    explicit ClientAddress(std::vector<std::string> trustedProxies);
    std::string resolve(std::string_view peer, std::string_view forwardedFor) const;

private:
    bool trusted(std::string_view address) const;

    std::vector<std::string> m_trustedProxies;
};

} // namespace Tollvane::Server
