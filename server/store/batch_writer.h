#pragma once

#include "server/store/batch_committer.h"
#include "server/store/batch_observer.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <thread>
#include <vector>

namespace Tollvane::Server {

// The queue between the network threads and the database: submissions are
// queued from any thread, and each writer thread takes all of those waiting
// at that moment as one batch (group commit), has the engine commit it and
// then runs each submission's completion with its outcome. Closing finishes
// every submission already queued; any submitted after fails at once.
class BatchWriter
{
public:
    struct Options
    {
        std::size_t writers = 1;
        // How long a writer waits for submissions before it calls the
        // committer's idle(); zero for never.
        std::chrono::milliseconds idleInterval { 0 };
    };

    BatchWriter(BatchCommitter &committer, Options options);
    ~BatchWriter();
    BatchWriter(const BatchWriter &) = delete;
    BatchWriter &operator=(const BatchWriter &) = delete;

    // Starts the writer threads; the committer must be ready for them.
    void start();
    void submit(Submission submission, SubmissionStore::Completion done);
    // Tells observer about every batch committed from now on (nullptr for
    // no one). Any thread.
    void observe(BatchObserver *observer);
    // Whether close() has begun.
    bool closing() const;
    // Commits (or fails) everything queued, then ends the writer threads.
    void close();

private:
    void writeLoop();
    // Waits for submissions or for closing (or for the idle interval);
    // returns whether either came.
    bool waitForWork(std::unique_lock<std::mutex> &lock);
    void write(PendingBatch &batch, bool closing);

    BatchCommitter &m_committer;
    Options m_options;

    mutable std::mutex m_queueMutex;
    std::condition_variable m_queueChanged;
    PendingBatch m_queue;
    bool m_closing = false;

    std::atomic<BatchObserver *> m_observer { nullptr };

    std::vector<std::thread> m_threads;
};

} // namespace Tollvane::Server
