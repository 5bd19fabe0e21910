#pragma once

#include <cstddef>
#include <string>

namespace Tollvane::Server {

// Fits the connection cap into the process's limit on open files, so that
// accepting a connection the cap allows never fails for want of one.
class DescriptorLimit
{
public:
    // Files the server holds besides its connections: standard streams,
    // the listening socket, the database's files, the event loop's own.
    static constexpr std::size_t BaseReserve = 32;

    struct Fit
    {
        std::size_t maxConnections = 0;
        // Empty unless the cap was lowered.
        std::string warning;
    };
    // Raises the soft limit towards maxConnections + reserved (as far as the
    // hard limit allows) and returns the cap that fits, with a warning when
    // it is lower than asked. Throws std::runtime_error when none fits.
    static Fit fit(std::size_t maxConnections, std::size_t reserved);
};

} // namespace Tollvane::Server
