#include "sound/stoppedsinks.h"

#include <QCoreApplication>
#include <QEvent>

namespace {
using Clock = std::chrono::steady_clock;

// Reachable for the rest of the process, so that leak checkers see the sinks
// let go as held, not lost. Never freed.
QList<QObject *> &letGo()
{
    static auto *sinks = new QList<QObject *>;
    return *sinks;
}
} // namespace

StoppedSinks::StoppedSinks(std::chrono::milliseconds lifetime, QObject *parent)
    : QObject(parent)
    , m_lifetime(lifetime)
{
    m_expiry.setSingleShot(true);
    connect(&m_expiry, &QTimer::timeout, this, &StoppedSinks::deleteExpired);
}

// The keeper goes when its player does: at the end of the program, after the
// event loop, which will not run again to delete anything. A stopped Qt 6.4
// PulseAudio sink may still be named in a drain request the server has yet
// to answer, and deleting it then would leave that answer a dangling
// pointer; this late, the backend it would talk to while deleted may also be
// partly torn down. So every sink still here, kept or waiting for the event
// loop to delete it, stays as it is, stopped and silent, until the process
// ends.
StoppedSinks::~StoppedSinks()
{
    m_expiry.stop();
    const QObjectList sinks = children();
    for (QObject *sink : sinks) {
        QCoreApplication::removePostedEvents(sink, QEvent::DeferredDelete);
        sink->setParent(nullptr);
        letGo().append(sink);
    }
}

qsizetype StoppedSinks::letGoCount()
{
    return letGo().size();
}

void StoppedSinks::keep(QObject *sink)
{
    sink->setParent(this);
    m_kept.append({ sink, Clock::now() + m_lifetime });
    if (!m_expiry.isActive())
        scheduleNext();
}

void StoppedSinks::deleteExpired()
{
    const auto now = Clock::now();
    while (!m_kept.isEmpty() && m_kept.constFirst().until <= now) {
        // From the event loop: Qt 6.4's PulseAudio sink runs the event loop
        // while it is destroyed, which may start the next cue. It stays a
        // child until then, so that the destructor finds it if that is never.
        m_kept.takeFirst().sink->deleteLater();
    }
    scheduleNext();
}

void StoppedSinks::scheduleNext()
{
    if (m_kept.isEmpty())
        return;
    const auto wait
        = std::chrono::ceil<std::chrono::milliseconds>(m_kept.constFirst().until - Clock::now());
    m_expiry.start(std::max(wait, std::chrono::milliseconds(0)));
}
