/*
 * Turns proxy lists and request addresses into parsed IP addresses and compares them by prefix.
 * Every address is brought to the 16 bytes of its IPv6 form, with IPv4 as IPv4-mapped, so one
 * prefix test serves both kinds; an IPv4 network's prefix is shifted by 96 bits to match. The
 * constructor parses the trusted list once. resolve then walks X-Forwarded-For through isTrusted,
 * and group gives the key that connections are counted by.
 */
#include "server/http/client_address.h"

#include <algorithm>
#include <boost/asio/ip/address.hpp>
#include <charconv>
#include <climits>
#include <stdexcept>

namespace Tollvane::Server {

namespace asio = boost::asio;

namespace {

constexpr unsigned Ipv6Bits = 128;
constexpr unsigned Ipv4Bits = 32;
// Where an IPv4 address sits in its IPv4-mapped IPv6 form.
constexpr unsigned MappedIpv4Offset = Ipv6Bits - Ipv4Bits;
// The bytes of an IPv6 address that name one client's network (a /64).
constexpr std::size_t ClientNetworkBytes = 8;

// Strips spaces and tabs at both ends; empty or all-blank text gives an empty view.
std::string_view trimmed(std::string_view text)
{
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) {
        return {};
    }
    const auto last = text.find_last_not_of(" \t");
    return text.substr(first, last - first + 1);
}

std::optional<asio::ip::address> parsed(std::string_view text)
{
    boost::system::error_code error;
    auto address = asio::ip::make_address(std::string(text), error);
    if (error) {
        return std::nullopt;
    }
    if (address.is_v6() && address.to_v6().is_v4_mapped()) {
        return asio::ip::make_address_v4(asio::ip::v4_mapped, address.to_v6());
    }
    return address;
}

// A hop as proxies write it: an address, possibly with a port
// ("192.0.2.7:5123", "[2001:db8::1]:5123").
std::optional<asio::ip::address> hopAddress(std::string_view hop)
{
    // The bare address is tried first, so "2001:db8::1" is not cut at its first colon as if it
    // were host and port.
    if (auto address = parsed(hop)) {
        return address;
    }
    // In the bracketed form the address is the text between '[' and the first ']'; a missing ']'
    // gives nothing.
    if (hop.starts_with('[')) {
        const auto close = hop.find(']');
        return close == std::string_view::npos ? std::nullopt : parsed(hop.substr(1, close - 1));
    }
    const auto colon = hop.find(':');
    if (colon != std::string_view::npos && hop.find(':', colon + 1) == std::string_view::npos) {
        return parsed(hop.substr(0, colon));
    }
    return std::nullopt;
}

// IPv4 becomes ::ffff:a.b.c.d, which puts its four bytes at positions 12 to 15, after the 96-bit
// offset.
std::array<unsigned char, 16> mappedBytes(const asio::ip::address &address)
{
    if (address.is_v4()) {
        return asio::ip::make_address_v6(asio::ip::v4_mapped, address.to_v4()).to_bytes();
    }
    return address.to_v6().to_bytes();
}

// Compares whole bytes first, then the top leftover bits of the next byte through a mask. For 100
// bits (a mapped IPv4 /4), whole is 12, rest is 4 and the mask is 0xf0. At 128 bits rest is 0, so
// byte 16 is never read.
bool samePrefix(
    const std::array<unsigned char, 16> &a, const std::array<unsigned char, 16> &b, unsigned bits)
{
    const auto whole = bits / CHAR_BIT;
    if (!std::equal(a.begin(), a.begin() + whole, b.begin())) {
        return false;
    }
    const auto rest = bits % CHAR_BIT;
    if (rest == 0) {
        return true;
    }
    const auto mask = static_cast<unsigned char>(0xff << (CHAR_BIT - rest));
    return (a.at(whole) & mask) == (b.at(whole) & mask);
}
} // namespace

// Every entry is parsed up front, so a bad one fails at construction with the offending text
// instead of being skipped.
ClientAddress::ClientAddress(const std::vector<std::string> &trustedProxies)
{
    for (const auto &text : trustedProxies) {
        const auto trusted = network(text);
        if (!trusted) {
            throw std::invalid_argument("\"" + text + "\" is not an IP address or network");
        }
        m_trustedProxies.push_back(*trusted);
    }
}

bool ClientAddress::isNetwork(std::string_view text)
{
    return network(text).has_value();
}

std::optional<ClientAddress::Network> ClientAddress::network(std::string_view text)
{
    const auto slash = text.find('/');
    const auto address = parsed(text.substr(0, slash));
    if (!address) {
        return std::nullopt;
    }
    const unsigned bits = address->is_v4() ? Ipv4Bits : Ipv6Bits;
    unsigned prefix = bits;
    if (slash != std::string_view::npos) {
        const auto digits = text.substr(slash + 1);
        const auto [end, error]
            = std::from_chars(digits.data(), digits.data() + digits.size(), prefix);
        if (digits.empty() || error != std::errc() || end != digits.data() + digits.size()
            || prefix > bits) {
            return std::nullopt;
        }
    }
    return Network { mappedBytes(*address), address->is_v4() ? prefix + MappedIpv4Offset : prefix };
}

// The text may carry a port or brackets; text that is no address is never trusted.
bool ClientAddress::isTrusted(std::string_view address) const
{
    const auto hop = hopAddress(address);
    if (!hop) {
        return false;
    }
    const auto bytes = mappedBytes(*hop);
    return std::any_of(m_trustedProxies.begin(), m_trustedProxies.end(),
        [&bytes](const Network &proxy) { return samePrefix(bytes, proxy.bytes, proxy.prefix); });
}

// Unparseable text is returned as is, so it still forms a group of its own. IPv6 keeps its first
// eight bytes and zeroes the rest: 2001:db8:1:2:a:b:c:d becomes "2001:db8:1:2::/64".
std::string ClientAddress::group(std::string_view address)
{
    const auto parsedAddress = parsed(address);
    if (!parsedAddress) {
        return std::string(address);
    }
    if (parsedAddress->is_v4()) {
        return parsedAddress->to_string();
    }
    auto bytes = parsedAddress->to_v6().to_bytes();
    std::fill(bytes.begin() + ClientNetworkBytes, bytes.end(), 0);
    return asio::ip::make_address_v6(bytes).to_string() + "/64";
}

std::string ClientAddress::resolve(std::string_view peer, std::string_view forwardedFor) const
{
    std::string_view client = peer;
    auto rest = forwardedFor;
    // Walk from the nearest hop outwards while the hop so far is a proxy of ours.
    while (isTrusted(client) && !rest.empty()) {
        const auto comma = rest.rfind(',');
        const auto hop = trimmed(comma == std::string_view::npos ? rest : rest.substr(comma + 1));
        rest = comma == std::string_view::npos ? std::string_view() : rest.substr(0, comma);
        // An empty entry, as from a trailing comma, stops the walk and leaves the last trusted hop
        // as the client.
        if (hop.empty()) {
            break;
        }
        client = hop;
    }
    // Brackets and port are dropped and the address is normalised; a hop that is not an address is
    // returned as sent.
    const auto address = hopAddress(client);
    return address ? address->to_string() : std::string(client);
}

} // namespace Tollvane::Server
