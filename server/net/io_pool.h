#pragma once

#include <atomic>
#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>
#include <memory>
#include <vector>

namespace Tollvane::Server {

// The network threads: one io_context for each, run by that thread alone,
// so a connection placed on a context needs no strand and its handlers hand
// nothing between threads. The first context also runs what belongs to the
// whole server (accepting, signals). Every context keeps running while idle
// until released. Each thread writes its access log lines whenever its
// context has nothing ready to run.
class IoPool
{
public:
    explicit IoPool(unsigned threads);
    IoPool(const IoPool &) = delete;
    IoPool &operator=(const IoPool &) = delete;

    std::size_t size() const { return m_contexts.size(); }
    boost::asio::io_context &main() { return *m_contexts.front(); }
    // The context for the next connection, each in turn. Any thread.
    boost::asio::io_context &next();

    // Runs every context on a thread of its own (the first on the calling
    // thread) until each has run out of work after release(), or stop().
    // Throws again the first exception a handler threw, after stopping all.
    void run();
    // Lets the contexts return once they run out of work. Any thread.
    void release();
    // Makes every context return as soon as it can. Any thread.
    void stop();
    // After run(): runs whatever work is left on every context, on the
    // calling thread, until none is left.
    void drain();

private:
    using Guard = boost::asio::executor_work_guard<boost::asio::io_context::executor_type>;

    static void serve(boost::asio::io_context &context);

    std::vector<std::unique_ptr<boost::asio::io_context>> m_contexts;
    std::vector<Guard> m_guards;
    std::atomic<bool> m_released { false };
    std::atomic<std::size_t> m_next { 0 };
};

} // namespace Tollvane::Server
