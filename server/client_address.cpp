/*
 * Derives a request's client address from the connection's peer and a comma-separated
 * forwarded-for list. The list is believed only as far as exact-match trusted proxies vouch for
 * each hop.
 */
#include "server/client_address.h"

#include <algorithm>

namespace Tollvane::Server {

namespace {
std::string_view trimmed(std::string_view text)
{
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) {
        return {};
    }
    const auto last = text.find_last_not_of(" \t");
    return text.substr(first, last - first + 1);
}
} // namespace

ClientAddress::ClientAddress(std::vector<std::string> trustedProxies)
    : m_trustedProxies(std::move(trustedProxies))
{ }

bool ClientAddress::trusted(std::string_view address) const
{
    return std::find(m_trustedProxies.begin(), m_trustedProxies.end(), address)
        != m_trustedProxies.end();
}

std::string ClientAddress::resolve(std::string_view peer, std::string_view forwardedFor) const
{
    std::string_view client = peer;
    auto rest = forwardedFor;
    // Walk from the nearest hop outwards while the hop so far is a proxy of ours.
    while (trusted(client) && !rest.empty()) {
        const auto comma = rest.rfind(',');
        const auto hop = trimmed(comma == std::string_view::npos ? rest : rest.substr(comma + 1));
        rest = comma == std::string_view::npos ? std::string_view() : rest.substr(0, comma);
        // An empty hop, such as one after a trailing comma, ends the walk and keeps the last
        // address found.
        if (hop.empty()) {
            break;
        }
        client = hop;
    }
    return std::string(client);
}

} // namespace Tollvane::Server
