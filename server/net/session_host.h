#pragma once

#include "server/net/server_limits.h"

#include <string>
#include <string_view>

namespace Tollvane::Server {

class RequestHandler;
class ServerMetrics;
class Session;

// What a connection's session needs from the server that accepted it.
class SessionHost
{
public:
    virtual ~SessionHost() = default;
    virtual RequestHandler &handler() = 0;
    virtual ServerMetrics &metrics() = 0;
    virtual const ServerLimits &limits() const = 0;
    virtual std::string clientOf(std::string_view peer, std::string_view forwardedFor) const = 0;
    virtual bool shuttingDown() const = 0;
    virtual void sessionEnded(Session *session) = 0;
};

} // namespace Tollvane::Server
