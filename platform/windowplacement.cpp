#include "platform/windowplacement.h"

#include <QGuiApplication>
#include <QMargins>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <chrono>
#include <optional>
#include <thread>
#include <utility>

#if TOLLVANE_HAVE_XCB
#include <QtGui/qguiapplication_platform.h>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <vector>
#include <xcb/xcb.h>
#endif

namespace {
// A window manager frames a new window a moment after it is mapped; until
// then Qt's outer size is the bare client size. A window whose frame was not
// known before it was mapped, or turned out different, is centred again once
// it is framed.
constexpr int FramePollMs = 10;
constexpr int FramePollLimit = 100;
constexpr int SettleMs = 50;

QSize outerSize(const QWidget *window)
{
    // QWidget::frameGeometry() can lag behind the window manager's frame;
    // the platform window's is current.
    return window->windowHandle() ? window->windowHandle()->frameGeometry().size()
                                  : window->frameGeometry().size();
}

QPoint centredPosition(const QWidget *window, QSize outer)
{
    const QRect area = window->screen()->geometry();
    return { area.left() + std::max(0, (area.width() - outer.width()) / 2),
        area.top() + std::max(0, (area.height() - outer.height()) / 2) };
}

QPoint centredPosition(const QWidget *window)
{
    return centredPosition(window, outerSize(window));
}

bool isFramed(const QWidget *window)
{
    const QWindow *handle = window->windowHandle();
    return handle && handle->isExposed() && !handle->frameMargins().isNull();
}

// Moves the window only where it is not centred already: a move to the same
// place is still a request the window manager answers.
void moveToCentre(QWidget *window)
{
    const QPoint centre = centredPosition(window);
    if (window->windowHandle()->framePosition() != centre)
        window->move(centre);
}

void centreOnceFramed(QPointer<QWidget> window, int pollsLeft)
{
    QTimer::singleShot(FramePollMs, window, [window, pollsLeft] {
        if (!window || !window->isVisible() || !window->screen())
            return;
        if (!isFramed(window)) {
            if (pollsLeft > 0)
                centreOnceFramed(window, pollsLeft - 1);
            return;
        }
        // Qt takes a requested position as granted at once, so the window's
        // own geometry cannot tell whether the window manager placed the
        // frame before or after the request: ask again once it has settled.
        moveToCentre(window);
        QTimer::singleShot(SettleMs, window, [window] {
            if (window && window->isVisible() && window->screen())
                moveToCentre(window);
        });
    });
}

#if TOLLVANE_HAVE_XCB
// How long the window manager gets to announce a frame before the window is
// shown anyway (and centred once framed).
constexpr auto FrameExtentsWait = std::chrono::milliseconds(200);
constexpr auto FrameExtentsPoll = std::chrono::milliseconds(1);

struct FrameAtoms
{
    xcb_atom_t request = XCB_ATOM_NONE;
    xcb_atom_t extents = XCB_ATOM_NONE;
    xcb_atom_t supported = XCB_ATOM_NONE;
};

// All three asked for at once: one round trip instead of three.
FrameAtoms internFrameAtoms(xcb_connection_t *connection)
{
    const char *const names[]
        = { "_NET_REQUEST_FRAME_EXTENTS", "_NET_FRAME_EXTENTS", "_NET_SUPPORTED" };
    xcb_intern_atom_cookie_t cookies[std::size(names)];
    for (std::size_t i = 0; i < std::size(names); ++i)
        cookies[i] = xcb_intern_atom(connection, false, uint16_t(std::strlen(names[i])), names[i]);
    xcb_atom_t atoms[std::size(names)];
    for (std::size_t i = 0; i < std::size(names); ++i) {
        xcb_intern_atom_reply_t *reply = xcb_intern_atom_reply(connection, cookies[i], nullptr);
        atoms[i] = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
        std::free(reply);
    }
    return { atoms[0], atoms[1], atoms[2] };
}

// The 32-bit values of a property, empty when it is not set.
std::vector<uint32_t> cardinals(
    xcb_connection_t *connection, xcb_window_t window, xcb_atom_t property, uint32_t atomType)
{
    constexpr uint32_t MaxValues = 1024;
    const xcb_get_property_cookie_t cookie
        = xcb_get_property(connection, false, window, property, atomType, 0, MaxValues);
    xcb_get_property_reply_t *reply = xcb_get_property_reply(connection, cookie, nullptr);
    std::vector<uint32_t> values;
    if (reply && reply->format == 32) {
        const auto *data = static_cast<const uint32_t *>(xcb_get_property_value(reply));
        values.assign(data, data + xcb_get_property_value_length(reply) / 4);
    }
    std::free(reply);
    return values;
}

// Qt's own X connection, or none on another platform.
xcb_connection_t *x11Connection()
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return nullptr;
    const auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->connection() : nullptr;
}

// Asks the window manager to announce, as _NET_FRAME_EXTENTS on the (still
// unmapped) window, the frame it will draw around it; false where the window
// manager does not offer that.
bool requestFrameExtents(xcb_connection_t *connection, QWidget *window, const FrameAtoms &atoms)
{
    const xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    const std::vector<uint32_t> features
        = cardinals(connection, screen->root, atoms.supported, XCB_ATOM_ATOM);
    if (std::find(features.begin(), features.end(), atoms.request) == features.end())
        return false;

    xcb_client_message_event_t message {};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = xcb_window_t(window->winId());
    message.type = atoms.request;
    xcb_send_event(connection, false, screen->root,
        XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
        reinterpret_cast<const char *>(&message));
    xcb_flush(connection);
    return true;
}

// The frame announced on the window, in device-independent pixels.
std::optional<QMargins> frameExtents(
    xcb_connection_t *connection, QWidget *window, const FrameAtoms &atoms)
{
    const std::vector<uint32_t> values
        = cardinals(connection, xcb_window_t(window->winId()), atoms.extents, XCB_ATOM_CARDINAL);
    if (values.size() != 4)
        return std::nullopt;
    const qreal ratio = window->windowHandle()->devicePixelRatio();
    const auto scaled = [ratio](uint32_t value) { return qRound(value / ratio); };
    // _NET_FRAME_EXTENTS is left, right, top, bottom.
    return QMargins(scaled(values[0]), scaled(values[2]), scaled(values[1]), scaled(values[3]));
}

// The frame the window manager will draw around the (still unmapped) window:
// the one it announced already (see requestFrameAhead()), or else asked for
// now and waited for; nothing where the window manager does not answer
// _NET_REQUEST_FRAME_EXTENTS.
std::optional<QMargins> announcedFrame(QWidget *window)
{
    xcb_connection_t *connection = x11Connection();
    if (!connection)
        return std::nullopt;
    const FrameAtoms atoms = internFrameAtoms(connection);
    if (std::optional<QMargins> known = frameExtents(connection, window, atoms))
        return known;
    if (!requestFrameExtents(connection, window, atoms))
        return std::nullopt;

    // Each read is a round trip, so the answer is seen as soon as it is set.
    const auto deadline = std::chrono::steady_clock::now() + FrameExtentsWait;
    for (;;) {
        if (std::optional<QMargins> frame = frameExtents(connection, window, atoms))
            return frame;
        if (std::chrono::steady_clock::now() >= deadline)
            return std::nullopt;
        std::this_thread::sleep_for(FrameExtentsPoll);
    }
}

// WM_NORMAL_HINTS (ICCCM 4.1.2.3): 18 values, the flags first and the
// window's gravity last.
constexpr std::size_t SizeHintsFields = 18;
constexpr std::size_t SizeHintsGravityField = 17;
constexpr uint32_t SizeHintsGravityFlag = 1U << 9;

// Sets the window's gravity in the size hints Qt wrote to CenterGravity: the
// window manager then puts the frame's centre where the window's own centre
// is, whatever the frame's size.
bool setCentreGravity(xcb_connection_t *connection, xcb_window_t window)
{
    std::vector<uint32_t> hints
        = cardinals(connection, window, XCB_ATOM_WM_NORMAL_HINTS, XCB_ATOM_WM_SIZE_HINTS);
    if (hints.size() < SizeHintsFields)
        return false;
    hints[0] |= SizeHintsGravityFlag;
    hints[SizeHintsGravityField] = XCB_GRAVITY_CENTER;
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, window, XCB_ATOM_WM_NORMAL_HINTS,
        XCB_ATOM_WM_SIZE_HINTS, 32, uint32_t(hints.size()), hints.data());
    return true;
}

// The X server held for a window that is being mapped, until its gravity is
// set (see holdServerUntilCentreGravity()).
struct ServerHold
{
    xcb_connection_t *connection = nullptr;
    QPointer<QWidget> window;
};
ServerHold g_serverHold;

void releaseServer()
{
    ServerHold hold = std::exchange(g_serverHold, {});
    if (!hold.connection)
        return;
    if (hold.window)
        setCentreGravity(hold.connection, xcb_window_t(hold.window->winId()));
    xcb_ungrab_server(hold.connection);
    xcb_flush(hold.connection);
}

// Holds the X server from now until the window's gravity is set, so that a
// window manager that is told of the window's mapping in between reads its
// size hints only once they ask for CenterGravity: Qt writes the hints, with
// a gravity of its own, as it maps the window. Released right after the
// mapping where the window is shown from here, and from the event loop where
// it shows itself (a dialog's exec()).
void holdServerUntilCentreGravity(xcb_connection_t *connection, QWidget *window)
{
    releaseServer();
    xcb_grab_server(connection);
    g_serverHold = { connection, window };
    QTimer::singleShot(0, qApp, &releaseServer);
}

// Puts the still unmapped window's client centred on the screen, with the
// server held until its gravity asks the window manager to centre the frame
// the same way. False, and nothing done, off X11.
bool centreByGravity(QWidget *window)
{
    xcb_connection_t *connection = x11Connection();
    if (!connection)
        return false;
    window->setGeometry(QRect(centredPosition(window, window->size()), window->size()));
    holdServerUntilCentreGravity(connection, window);
    return true;
}
#endif

void releaseHeldServer()
{
#if TOLLVANE_HAVE_XCB
    releaseServer();
#endif
}

bool placeByGravity(QWidget *window)
{
#if TOLLVANE_HAVE_XCB
    return centreByGravity(window);
#else
    Q_UNUSED(window);
    return false;
#endif
}

std::optional<QMargins> frameBeforeMapping(QWidget *window)
{
#if TOLLVANE_HAVE_XCB
    return announcedFrame(window);
#else
    Q_UNUSED(window);
    return std::nullopt;
#endif
}
} // namespace

namespace {
// Puts the still unmapped window where the frame the window manager has
// announced for it will be centred; false where no frame was announced.
bool placeInsideFrame(QWidget *window, const std::optional<QMargins> &frame)
{
    if (!frame)
        return false;
    // Qt's X11 windows keep their client position when framed (static
    // gravity), so the client goes inside the frame-to-be.
    const QPoint corner = centredPosition(window, window->size().grownBy(*frame));
    window->setGeometry(QRect(corner + QPoint(frame->left(), frame->top()), window->size()));
    return true;
}

// How a window was placed before it was mapped.
enum class Placement {
    InsideAnnouncedFrame, // checked again once framed
    ByGravity, // left where the window manager puts it
    NotYet, // to be centred once shown (off X11)
};

// Places the still unmapped window: inside the frame the window manager
// announces, or else centred by the window's gravity. A window placed by
// gravity is not checked again: Qt's own idea of a window's frame lags
// behind the window manager's at first, and the window manager has put the
// frame where it was asked to.
Placement placeBeforeMapping(QWidget *window)
{
    if (placeInsideFrame(window, frameBeforeMapping(window)))
        return Placement::InsideAnnouncedFrame;
    if (placeByGravity(window))
        return Placement::ByGravity;
    return Placement::NotYet;
}

void centreOnceShown(QWidget *window, Placement placement)
{
    if (placement == Placement::NotYet)
        window->move(centredPosition(window));
    if (placement != Placement::ByGravity)
        centreOnceFramed(window, FramePollLimit);
}
} // namespace

void showCentredOnScreen(QWidget *window)
{
    if (!window->screen()) {
        window->show();
        return;
    }
    const Placement placement = placeBeforeMapping(window);
    window->show();
    releaseHeldServer();
    centreOnceShown(window, placement);
}

void centreWhileShowing(QWidget *window)
{
    if (window->screen())
        centreOnceShown(window, placeBeforeMapping(window));
}

void recentreOnScreen(QWidget *window)
{
    if (window->screen())
        centreOnceFramed(window, FramePollLimit);
}

void requestFrameAhead(QWidget *window)
{
#if TOLLVANE_HAVE_XCB
    if (xcb_connection_t *connection = x11Connection())
        requestFrameExtents(connection, window, internFrameAtoms(connection));
#else
    Q_UNUSED(window);
#endif
}
