/*
 * A worker thread pops paths from a shared queue, marks the one in progress and stores each result
 * in a map. take() either claims a still-queued path and decodes it itself, waits for the one in
 * progress, or hands out and erases a stored image. One mutex guards the queue, the in-progress
 * path and the map.
 */
#include "assets/decodeahead.h"

#include <QImageReader>

namespace {
QImage decode(const QString &path)
{
    return QImageReader(path).read();
}
} // namespace

// m_thread is declared last, so the worker starts only after the queue, mutex and condition
// variable exist.
DecodeAhead::DecodeAhead(QStringList paths)
    : m_queue(std::move(paths))
    , m_thread([this] { decodeAll(); })
{ }

DecodeAhead::~DecodeAhead()
{
    {
        // The thread ends once it finds the list empty.
        std::lock_guard lock(m_mutex);
        m_queue.clear();
    }
    m_thread.join();
}

QImage DecodeAhead::take(const QString &path)
{
    std::unique_lock lock(m_mutex);
    if (m_queue.removeOne(path)) {
        // The picture is decoded outside the lock, so the worker is not held up meanwhile.
        lock.unlock();
        return decode(path);
    }
    m_decoded.wait(lock, [&] { return m_decoding != path; });
    const auto ready = m_ready.constFind(path);
    if (ready == m_ready.constEnd()) {
        // Not in the list, or handed out already.
        lock.unlock();
        return decode(path);
    }
    QImage image = *ready;
    m_ready.erase(ready);
    return image;
}

void DecodeAhead::decodeAll()
{
    for (;;) {
        QString path;
        {
            std::lock_guard lock(m_mutex);
            if (m_queue.isEmpty())
                return;
            path = m_queue.takeFirst();
            m_decoding = path;
        }
        QImage image = decode(path);
        {
            std::lock_guard lock(m_mutex);
            m_ready.insert(path, std::move(image));
            m_decoding.clear();
        }
        m_decoded.notify_all();
    }
}
