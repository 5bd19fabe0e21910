/*
 * Fits the connection cap into RLIMIT_NOFILE. It tries to raise the soft limit to maxConnections +
 * reserved, no higher than the hard limit, and lowers the cap when that still falls short.
 */
#include "server/config/descriptor_limit.h"

#include <algorithm>
#include <stdexcept>
#include <sys/resource.h>

namespace Tollvane::Server {

DescriptorLimit::Fit DescriptorLimit::fit(std::size_t maxConnections, std::size_t reserved)
{
    rlimit limit {};
    // If the limit cannot be read, the cap is returned unchanged with no warning.
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0) {
        return { maxConnections, {} };
    }
    const auto wanted = static_cast<rlim_t>(maxConnections + reserved);
    if (limit.rlim_cur != RLIM_INFINITY && limit.rlim_cur < wanted) {
        rlimit raised = limit;
        raised.rlim_cur
            = limit.rlim_max == RLIM_INFINITY ? wanted : std::min(wanted, limit.rlim_max);
        if (::setrlimit(RLIMIT_NOFILE, &raised) == 0) {
            limit = raised;
        }
    }
    if (limit.rlim_cur == RLIM_INFINITY || limit.rlim_cur >= wanted) {
        return { maxConnections, {} };
    }
    const auto files = static_cast<std::size_t>(limit.rlim_cur);
    if (files <= reserved) {
        throw std::runtime_error("the limit on open files (" + std::to_string(files)
            + ", ulimit -n) leaves no room for connections: " + std::to_string(reserved)
            + " are needed besides them");
    }
    // With 256 connections, 32 reserved, and soft and hard limits of 256, the soft limit stays at
    // 256, so the cap becomes 224 with a warning.
    const auto fitting = files - reserved;
    return { fitting,
        "--max-connections " + std::to_string(maxConnections) + " lowered to "
            + std::to_string(fitting) + ": the limit on open files is " + std::to_string(files)
            + " (ulimit -n)" };
}

} // namespace Tollvane::Server
