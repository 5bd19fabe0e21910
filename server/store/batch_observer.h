#pragma once

#include <chrono>
#include <cstddef>

namespace Tollvane::Server {

// Told about each batch a writer commits (or fails to), on the writer's
// thread, right after the commit: how many submissions it held and how long
// the commit took. It must not wait on anything.
class BatchObserver
{
public:
    virtual ~BatchObserver() = default;
    virtual void batchCommitted(std::size_t size, std::chrono::steady_clock::duration took) = 0;
};

} // namespace Tollvane::Server
