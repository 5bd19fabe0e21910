#pragma once

#include <chrono>

namespace Tollvane::Server {

// Where the server reads the current time, so that tests can set it.
class Clock
{
public:
    virtual ~Clock() = default;
    virtual std::chrono::system_clock::time_point now() const = 0;
};

} // namespace Tollvane::Server
