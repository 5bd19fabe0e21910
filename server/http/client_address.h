#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Tollvane::Server {

// Decides which address a request comes from: the peer's, or, when the peer
// is a trusted reverse proxy, the nearest untrusted hop in X-Forwarded-For
// (all its field lines joined, walked from the right). Addresses are
// compared parsed: an IPv4-mapped IPv6 address is its IPv4 address, and any
// textual form of an IPv6 address is the same address.
class ClientAddress
{
public:
    // An address or a network: "192.0.2.7", "2001:db8::1", "10.0.0.0/8",
    // "2001:db8::/48". Throws std::invalid_argument for anything else.
    explicit ClientAddress(const std::vector<std::string> &trustedProxies);
    // Whether text is an address or network the constructor takes.
    static bool isNetwork(std::string_view text);
    // The client, written as the normalised address ("192.0.2.7" for
    // "::ffff:192.0.2.7"); a hop that is not an address is returned as sent.
    std::string resolve(std::string_view peer, std::string_view forwardedFor) const;
    // Whether address is one of the trusted proxies.
    bool isTrusted(std::string_view address) const;
    // What connections are counted by: the address, or for IPv6 its /64
    // ("2001:db8:1:2::/64"), since one IPv6 client usually holds a /64.
    static std::string group(std::string_view address);

private:
    // An IPv6 address (IPv4 as IPv4-mapped) and how many leading bits count.
    struct Network
    {
        std::array<unsigned char, 16> bytes {};
        unsigned prefix = 0;
    };
    static std::optional<Network> network(std::string_view text);

    std::vector<Network> m_trustedProxies;
};

} // namespace Tollvane::Server
