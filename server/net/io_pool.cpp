#include "server/net/io_pool.h"

#include "server/net/access_log.h"

#include <boost/asio/post.hpp>
#include <exception>
#include <mutex>
#include <thread>

namespace Tollvane::Server {

namespace {
// Each context is run by one thread only.
constexpr int OneThread = 1;
} // namespace

IoPool::IoPool(unsigned threads)
{
    const auto count = std::max(1U, threads);
    m_contexts.reserve(count);
    m_guards.reserve(count);
    for (unsigned i = 0; i < count; ++i) {
        m_contexts.push_back(std::make_unique<boost::asio::io_context>(OneThread));
        m_guards.push_back(boost::asio::make_work_guard(*m_contexts.back()));
    }
}

boost::asio::io_context &IoPool::next()
{
    return *m_contexts[m_next.fetch_add(1) % m_contexts.size()];
}

void IoPool::serve(boost::asio::io_context &context)
{
    for (;;) {
        if (context.poll() > 0) {
            continue;
        }
        // Nothing is ready: a good moment to write the lines gathered.
        AccessLog::flush();
        if (context.run_one() == 0) {
            return;
        }
    }
}

void IoPool::run()
{
    std::mutex failureMutex;
    std::exception_ptr failure;
    const auto runContext = [&](boost::asio::io_context &context) {
        try {
            serve(context);
        } catch (...) {
            {
                std::lock_guard lock(failureMutex);
                if (!failure) {
                    failure = std::current_exception();
                }
            }
            stop();
        }
        AccessLog::flush();
    };
    std::vector<std::thread> others;
    others.reserve(m_contexts.size() - 1);
    for (std::size_t i = 1; i < m_contexts.size(); ++i) {
        others.emplace_back([&, i] { runContext(*m_contexts[i]); });
    }
    runContext(main());
    for (auto &thread : others) {
        thread.join();
    }
    if (failure) {
        std::rethrow_exception(failure);
    }
}

void IoPool::release()
{
    // The guards belong to their contexts: each is reset on its own thread.
    if (m_released.exchange(true)) {
        return;
    }
    for (std::size_t i = 0; i < m_contexts.size(); ++i) {
        boost::asio::post(*m_contexts[i], [this, i] { m_guards[i].reset(); });
    }
}

void IoPool::stop()
{
    for (auto &context : m_contexts) {
        context->stop();
    }
}

void IoPool::drain()
{
    for (auto &guard : m_guards) {
        guard.reset();
    }
    // A handler on one context may hand work to another: go round until a
    // whole round finds nothing to do.
    std::size_t ran = 0;
    do {
        ran = 0;
        for (auto &context : m_contexts) {
            context->restart();
            ran += context->run();
        }
    } while (ran > 0);
    AccessLog::flush();
}

} // namespace Tollvane::Server
