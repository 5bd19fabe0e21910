#pragma once

#include "server/results/clock.h"

namespace Tollvane::Server {

// The wall clock of the machine.
class SystemClock final : public Clock
{
public:
    std::chrono::system_clock::time_point now() const override;
};

} // namespace Tollvane::Server
