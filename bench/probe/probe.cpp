// A measuring probe loaded into an unmodified Qt program with LD_PRELOAD.
//
// It hooks in when the application object is constructed and writes one line
// per observation to the file descriptor named by TOLLVANE_PROBE_FD; every
// time is CLOCK_MONOTONIC in nanoseconds, the clock the bench driver uses.
//
//   app <ns> <hwm-kB>            the application object is being constructed
//   paint <ns> <window>          a top-level window receives its first paint event
//   frame <ns> <window> <hwm-kB> that first paint has been handled and flushed
//   blink <ns>                   the blinking prompt repaints (mode "idle")
//   input <press|release|dblclick> <widget> <x-server-ms> <ns>   (mode "watch")
//   reveal <ns> <text>           the price line's text was set after a pump
//                                click had left it otherwise (mode "watch")
//   handled <ns> imgNext         the pump click's handler has returned (mode "watch")
//   timer <ns>                   a 1500 ms timer fires (mode "watch")
//   caption <ns> <text>          the price display's caption changed (mode "watch")
//   at <widget> <x> <y> <w> <h> <visible>   answer to "where <widget>", where
//                                <widget> is an object name or "window/name"
//
// TOLLVANE_PROBE_MODE chooses what is watched after the first frame:
// "startup" (nothing; the probe detaches), "idle" (repaints of the blinking
// prompt only) or "watch" (input events, the price line and the price
// display). Commands arrive one a line on TOLLVANE_PROBE_CMD_FD.

#include <QApplication>
#include <QByteArray>
#include <QCoreApplication>
#include <QEvent>
#include <QFile>
#include <QMouseEvent>
#include <QPointer>
#include <QSocketNotifier>
#include <QTimer>
#include <QVariant>
#include <QWidget>
#include <cerrno>
#include <ctime>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

constexpr int RevealTimerMs = 1500;

qint64 monotonicNs()
{
    timespec now {};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return qint64(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

// The process's peak resident memory so far, in kB.
QByteArray peakMemoryKb()
{
    QFile status(u"/proc/self/status"_s);
    if (!status.open(QIODevice::ReadOnly))
        return "-1";
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0);
    }
    return "-1";
}

int descriptorFrom(const char *variable)
{
    bool ok = false;
    const int fd = qEnvironmentVariableIntValue(variable, &ok);
    return ok ? fd : -1;
}

// A widget by object name, or by "window/name" where names repeat.
QWidget *findWidget(const QString &path)
{
    const qsizetype slash = path.indexOf(u'/');
    const QString windowName = slash < 0 ? QString() : path.left(slash);
    const QString name = path.mid(slash + 1);
    for (QWidget *window : QApplication::topLevelWidgets()) {
        if (!windowName.isEmpty() && window->objectName() != windowName)
            continue;
        if (window->objectName() == name)
            return window;
        if (auto *child = window->findChild<QWidget *>(name))
            return child;
    }
    return nullptr;
}

QObject *findObject(const QString &name)
{
    for (QWidget *window : QApplication::topLevelWidgets()) {
        if (auto *child = window->findChild<QObject *>(name))
            return child;
    }
    return nullptr;
}

class Probe : public QObject
{
    Q_OBJECT

public:
    enum class Mode { Startup, Idle, Watch };

    Probe(int out, int in, Mode mode)
        : QObject(QCoreApplication::instance())
        , m_out(out)
        , m_mode(mode)
    {
        write("app " + QByteArray::number(monotonicNs()) + ' ' + peakMemoryKb());
        QCoreApplication::instance()->installEventFilter(this);
        if (in >= 0) {
            m_commands = new QSocketNotifier(in, QSocketNotifier::Read, this);
            connect(m_commands, &QSocketNotifier::activated, this, &Probe::readCommands);
        }
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::Paint:
            notePaint(watched);
            break;
        case QEvent::Timer:
            // A 1500 ms timer is the reveal's; the time it fires shows how
            // much of the delay the timer itself adds.
            if (m_mode == Mode::Watch) {
                auto *timer = qobject_cast<QTimer *>(watched);
                if (timer && timer->interval() == RevealTimerMs
                    && timer->timerType() == Qt::PreciseTimer)
                    write("timer " + QByteArray::number(monotonicNs()));
            }
            break;
        case QEvent::Show:
            // The About window's controls may be built after the first
            // frame; they exist at the latest once it shows.
            if (m_mode == Mode::Watch && !m_priceDisplay && watched->isWidgetType()
                && static_cast<QWidget *>(watched)->isWindow())
                hookPriceEntry();
            break;
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
            if (m_mode == Mode::Watch)
                noteInput(watched, static_cast<QMouseEvent *>(event));
            break;
        default:
            break;
        }
        return false;
    }

private Q_SLOTS:
    void pumpClicked()
    {
        // The click's handler has run: the price line shows what it left.
        write("handled " + QByteArray::number(monotonicNs()) + " imgNext");
        if (m_priceLine)
            m_lastPriceLine = m_priceLine->property("text").toString();
    }

    void revealTimerFired()
    {
        const qint64 now = monotonicNs();
        if (!m_priceLine)
            return;
        const QString text = m_priceLine->property("text").toString();
        if (!text.isEmpty() && text != m_lastPriceLine)
            write("reveal " + QByteArray::number(now) + ' ' + text.toUtf8());
        m_lastPriceLine = text;
    }

    void spinClicked()
    {
        const qint64 now = monotonicNs();
        if (!m_priceDisplay)
            return;
        const QString caption = m_priceDisplay->property("caption").toString();
        if (caption != m_lastCaption)
            write("caption " + QByteArray::number(now) + ' ' + caption.toUtf8());
        m_lastCaption = caption;
    }

private:
    void notePaint(QObject *watched)
    {
        const qint64 now = monotonicNs();
        auto *widget = qobject_cast<QWidget *>(watched);
        if (!widget)
            return;
        if (widget == m_blinkingPrompt) {
            write("blink " + QByteArray::number(now));
            return;
        }
        if (!widget->isWindow() || m_painted.contains(widget->objectName()))
            return;
        const QString name = widget->objectName().isEmpty() ? u"-"_s : widget->objectName();
        m_painted.append(widget->objectName());
        write("paint " + QByteArray::number(now) + ' ' + name.toUtf8());
        // The paint event of the window comes first; its children are painted
        // and the backing store flushed before control returns to the loop.
        const QPointer<QWidget> window(widget);
        QMetaObject::invokeMethod(
            this,
            [this, window, name] {
                const qint64 now = monotonicNs();
                write("frame " + QByteArray::number(now) + ' ' + name.toUtf8() + ' '
                    + peakMemoryKb());
                if (m_painted.size() == 1)
                    afterFirstFrame();
            },
            Qt::QueuedConnection);
    }

    void afterFirstFrame()
    {
        switch (m_mode) {
        case Mode::Startup:
            QCoreApplication::instance()->removeEventFilter(this);
            break;
        case Mode::Idle:
            // Only the prompt's repaints are watched from here on.
            QCoreApplication::instance()->removeEventFilter(this);
            if (auto *prompt = findWidget(u"lblBlink"_s)) {
                m_blinkingPrompt = prompt;
                prompt->installEventFilter(this);
            }
            break;
        case Mode::Watch:
            hookShow();
            break;
        }
    }

    void hookShow()
    {
        // Connected after the windows' own handlers, so these run once the
        // handler has set the text.
        if (QObject *timer = findObject(u"PPGTimer"_s))
            connect(timer, SIGNAL(timeout()), this, SLOT(revealTimerFired()));
        m_priceLine = findWidget(u"lblPrice"_s);
        if (QObject *pump = findObject(u"imgNext"_s))
            connect(pump, SIGNAL(clicked()), this, SLOT(pumpClicked()));
        hookPriceEntry();
    }

    void hookPriceEntry()
    {
        QObject *spin = findObject(u"RzSpinButtons1"_s);
        QWidget *display = findWidget(u"txtPrice"_s);
        if (!spin || !display)
            return;
        connect(spin, SIGNAL(upClicked()), this, SLOT(spinClicked()));
        connect(spin, SIGNAL(downClicked()), this, SLOT(spinClicked()));
        m_priceDisplay = display;
        m_lastCaption = m_priceDisplay->property("caption").toString();
    }

    void noteInput(QObject *watched, const QMouseEvent *event)
    {
        const qint64 now = monotonicNs();
        auto *widget = qobject_cast<QWidget *>(watched);
        if (!widget || widget->objectName().isEmpty() || !event->spontaneous())
            return;
        const char *kind = event->type() == QEvent::MouseButtonPress ? "press"
            : event->type() == QEvent::MouseButtonRelease            ? "release"
                                                                     : "dblclick";
        write(QByteArray("input ") + kind + ' ' + widget->objectName().toUtf8() + ' '
            + QByteArray::number(event->timestamp()) + ' ' + QByteArray::number(now));
    }

    void readCommands()
    {
        char buffer[512];
        const ssize_t got = ::read(int(m_commands->socket()), buffer, sizeof buffer);
        if (got <= 0) {
            m_commands->setEnabled(false);
            return;
        }
        m_pending.append(buffer, got);
        qsizetype end;
        while ((end = m_pending.indexOf('\n')) >= 0) {
            const QByteArray line = m_pending.left(end).trimmed();
            m_pending.remove(0, end + 1);
            if (line.startsWith("where "))
                answerWhere(QString::fromUtf8(line.mid(6)));
        }
    }

    void answerWhere(const QString &name)
    {
        QWidget *widget = findWidget(name);
        if (!widget) {
            write("at " + name.toUtf8() + " -1 -1 0 0 0");
            return;
        }
        const QPoint origin = widget->mapToGlobal(QPoint(0, 0));
        write("at " + name.toUtf8() + ' ' + QByteArray::number(origin.x()) + ' '
            + QByteArray::number(origin.y()) + ' ' + QByteArray::number(widget->width()) + ' '
            + QByteArray::number(widget->height()) + ' '
            + QByteArray::number(widget->isVisible() ? 1 : 0));
    }

    void write(QByteArray line)
    {
        line.append('\n');
        const char *data = line.constData();
        qsizetype left = line.size();
        while (left > 0) {
            const ssize_t done = ::write(m_out, data, size_t(left));
            if (done < 0 && errno == EINTR)
                continue;
            if (done <= 0)
                return;
            data += done;
            left -= done;
        }
    }

    int m_out;
    Mode m_mode;
    QSocketNotifier *m_commands = nullptr;
    QByteArray m_pending;
    QStringList m_painted;
    QPointer<QWidget> m_blinkingPrompt;
    QPointer<QWidget> m_priceLine;
    QPointer<QWidget> m_priceDisplay;
    QString m_lastPriceLine;
    QString m_lastCaption;
};

void startProbe()
{
    const int out = descriptorFrom("TOLLVANE_PROBE_FD");
    if (out < 0)
        return;
    const QByteArray mode = qgetenv("TOLLVANE_PROBE_MODE");
    new Probe(out, descriptorFrom("TOLLVANE_PROBE_CMD_FD"),
        mode == "watch"      ? Probe::Mode::Watch
            : mode == "idle" ? Probe::Mode::Idle
                             : Probe::Mode::Startup);
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(startProbe)

#include "probe.moc"
