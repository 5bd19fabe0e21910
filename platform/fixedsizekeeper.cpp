#include "platform/fixedsizekeeper.h"

#include "platform/windowplacement.h"

#include <QEvent>
#include <QWidget>

namespace {
constexpr Qt::WindowStates GrownStates = Qt::WindowMaximized | Qt::WindowFullScreen;
} // namespace

void FixedSizeKeeper::keep(QWidget *window)
{
    new FixedSizeKeeper(window);
}

FixedSizeKeeper::FixedSizeKeeper(QWidget *window)
    : QObject(window)
    , m_window(window)
{
    window->installEventFilter(this);
}

bool FixedSizeKeeper::isForced() const
{
    return (m_window->windowState() & GrownStates)
        || (m_window->isVisible() && m_window->size() != m_window->minimumSize());
}

bool FixedSizeKeeper::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if (watched == m_window && (type == QEvent::WindowStateChange || type == QEvent::Resize)
        && !m_restoreQueued && isForced()) {
        // From the event loop: the window manager's change is still being
        // delivered.
        m_restoreQueued = true;
        QMetaObject::invokeMethod(this, &FixedSizeKeeper::restore, Qt::QueuedConnection);
    }
    return false;
}

void FixedSizeKeeper::restore()
{
    m_restoreQueued = false;
    if (m_window->windowState() & GrownStates)
        m_window->setWindowState(m_window->windowState() & ~GrownStates);
    if (m_window->size() != m_window->minimumSize())
        m_window->resize(m_window->minimumSize());
    // Window managers put a window they give back its size where it was
    // before they grew it, or where they grew it from.
    recentreOnScreen(m_window);
}
