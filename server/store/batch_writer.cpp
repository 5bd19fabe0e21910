/*
 * Queues submissions from any thread under one mutex; each writer thread swaps out everything
 * waiting as a batch, has the committer commit it, and runs the completions outside the lock.
 * Closing sets a flag under that mutex, wakes every writer and joins them once the queue is
 * drained; later submissions fail on the caller's thread.
 */
#include "server/store/batch_writer.h"

namespace Tollvane::Server {

BatchWriter::BatchWriter(BatchCommitter &committer, Options options)
    : m_committer(committer)
    , m_options(options)
{ }

BatchWriter::~BatchWriter()
{
    close();
}

void BatchWriter::start()
{
    for (std::size_t i = 0; i < m_options.writers; ++i) {
        m_threads.emplace_back([this] { writeLoop(); });
    }
}

void BatchWriter::submit(Submission submission, SubmissionStore::Completion done)
{
    {
        std::lock_guard lock(m_queueMutex);
        if (!m_closing) {
            m_queue.push_back({ std::move(submission), std::move(done) });
            m_queueChanged.notify_one();
            return;
        }
    }
    done(SubmissionStore::Outcome::Failed);
}

void BatchWriter::observe(BatchObserver *observer)
{
    m_observer.store(observer);
}

bool BatchWriter::closing() const
{
    std::lock_guard lock(m_queueMutex);
    return m_closing;
}

void BatchWriter::close()
{
    {
        std::lock_guard lock(m_queueMutex);
        m_closing = true;
        m_queueChanged.notify_all();
    }
    for (auto &thread : m_threads) {
        if (thread.joinable()) {
            thread.join();
        }
    }
}

bool BatchWriter::waitForWork(std::unique_lock<std::mutex> &lock)
{
    const auto workCame = [this] { return m_closing || !m_queue.empty(); };
    if (m_options.idleInterval.count() > 0) {
        // wait_for returns the predicate's value, so false means the idle interval passed with
        // nothing queued.
        return m_queueChanged.wait_for(lock, m_options.idleInterval, workCame);
    }
    m_queueChanged.wait(lock, workCame);
    return true;
}

void BatchWriter::writeLoop()
{
    for (;;) {
        PendingBatch batch;
        bool closing = false;
        {
            std::unique_lock lock(m_queueMutex);
            const bool workCame = waitForWork(lock);
            // Closing with an empty queue ends the thread; submissions still queued are first
            // taken as a last batch.
            if (workCame && m_queue.empty()) {
                return;
            }
            batch.swap(m_queue);
            closing = m_closing;
        }
        // Only a timed-out wait leaves the batch empty, so this is where the committer's idle work
        // runs.
        if (batch.empty()) {
            m_committer.idle();
        } else {
            write(batch, closing);
        }
    }
}

void BatchWriter::write(PendingBatch &batch, bool closing)
{
    using Outcome = SubmissionStore::Outcome;
    std::vector<Outcome> outcomes(batch.size(), Outcome::AlreadyRecorded);
    if (closing && !m_committer.commitsWhileClosing()) {
        outcomes.assign(batch.size(), Outcome::Failed);
    } else {
        const auto started = std::chrono::steady_clock::now();
        m_committer.commit(batch, outcomes);
        // The observer is told only when a commit was attempted, not when closing failed the batch
        // at once.
        if (auto *observer = m_observer.load()) {
            observer->batchCommitted(batch.size(), std::chrono::steady_clock::now() - started);
        }
    }
    for (std::size_t i = 0; i < batch.size(); ++i) {
        batch[i].done(outcomes[i]);
    }
}

} // namespace Tollvane::Server
