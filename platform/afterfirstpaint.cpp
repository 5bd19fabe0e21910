#include "platform/afterfirstpaint.h"

#include <QEvent>
#include <QPointer>
#include <QTimer>
#include <QWidget>

namespace {

// Watches a window for its first paint event, hands the work to the event
// loop and goes.
class FirstPaintWatch : public QObject
{
public:
    FirstPaintWatch(QWidget *window, QObject *context, std::function<void()> work)
        : QObject(window)
        , m_context(context)
        , m_work(std::move(work))
    {
        window->installEventFilter(this);
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint) {
            // No further event reaches this filter.
            watched->removeEventFilter(this);
            // Queued behind the rest of this paint: the frame is flushed first.
            if (m_context)
                QTimer::singleShot(0, m_context, std::move(m_work));
            deleteLater();
        }
        return false;
    }

private:
    QPointer<QObject> m_context;
    std::function<void()> m_work;
};

} // namespace

void afterFirstPaint(QWidget *window, QObject *context, std::function<void()> work)
{
    new FirstPaintWatch(window, context, std::move(work));
}
