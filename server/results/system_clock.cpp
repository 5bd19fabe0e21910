/*
 * Supplies the machine's wall clock as the Clock the server reads.
 */
#include "server/results/system_clock.h"

namespace Tollvane::Server {

std::chrono::system_clock::time_point SystemClock::now() const
{
    return std::chrono::system_clock::now();
}

} // namespace Tollvane::Server
