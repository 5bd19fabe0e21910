#include "platform/waylanddecoration.h"

#include <QGuiApplication>
#include <QProcessEnvironment>
#include <QtGlobal>

#if TOLLVANE_HAVE_WAYLAND_CLIENT
#include <wayland-client.h>
#endif

namespace {
// What prepareBeforeApplication() found, for the windows to decide on later.
struct Findings
{
    std::optional<QByteArray> userSwitch;
    std::optional<QStringList> globals;
    bool switchSet = false;
};

Findings &findings()
{
    static Findings found;
    return found;
}

// Whether Qt may start its Wayland platform: the one the user names, or by
// default the session's (Qt 6.4 follows XDG_SESSION_TYPE). Saying yes where
// Qt then picks X11 costs one short connection and a switch nothing reads.
bool mayUseWayland()
{
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    if (!platform.isEmpty())
        return platform.contains(WaylandDecoration::WaylandPlatform.data());
    return !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")
        || qgetenv("XDG_SESSION_TYPE") == WaylandDecoration::WaylandPlatform.data();
}

#if TOLLVANE_HAVE_WAYLAND_CLIENT
void addGlobal(void *globals, wl_registry *, uint32_t, const char *interface, uint32_t)
{
    static_cast<QStringList *>(globals)->append(QString::fromLatin1(interface));
}

void ignoreRemovedGlobal(void *, wl_registry *, uint32_t)
{ }

const wl_registry_listener GlobalsListener { addGlobal, ignoreRemovedGlobal };
#endif

// The globals the compositor announces, over a short connection of our own:
// Qt's connection and what it learns there are private to QtWaylandClient
// (whose private headers Debian does not ship), and exist only once the
// application object does, too late for Qt's decoration switch.
std::optional<QStringList> askCompositorForGlobals()
{
#if TOLLVANE_HAVE_WAYLAND_CLIENT
    // A connection handed over in WAYLAND_SOCKET can be taken once, and it is
    // Qt's to take.
    if (qEnvironmentVariableIsSet("WAYLAND_SOCKET"))
        return std::nullopt;
    wl_display *display = wl_display_connect(nullptr);
    if (!display)
        return std::nullopt;
    QStringList globals;
    wl_registry *registry = wl_display_get_registry(display);
    wl_registry_add_listener(registry, &GlobalsListener, &globals);
    const bool answered = wl_display_roundtrip(display) >= 0;
    wl_registry_destroy(registry);
    wl_display_disconnect(display);
    if (!answered)
        return std::nullopt;
    return globals;
#else
    return std::nullopt;
#endif
}
} // namespace

WaylandDecoration::Choice WaylandDecoration::choose(const QString &platform,
    const std::optional<QByteArray> &userSwitch, const std::optional<QStringList> &globals)
{
    // Without the compositor's answer nothing is changed: Qt decides alone.
    if (platform != WaylandPlatform || !globals || globals->contains(ServerDecorationGlobal))
        return {};
    // Qt reads its switch as a number; anything but one that is not zero
    // leaves its decoration on.
    if (userSwitch)
        return { .turnOffQtDecoration = false, .ownTitleBar = userSwitch->trimmed().toInt() != 0 };
    return { .turnOffQtDecoration = true, .ownTitleBar = true };
}

void WaylandDecoration::prepareBeforeApplication()
{
    Findings &found = findings();
    if (qEnvironmentVariableIsSet(QtDecorationSwitch))
        found.userSwitch = qgetenv(QtDecorationSwitch);
    if (!mayUseWayland())
        return;
    found.globals = askCompositorForGlobals();
    if (choose(WaylandPlatform, found.userSwitch, found.globals).turnOffQtDecoration) {
        qputenv(QtDecorationSwitch, "1");
        found.switchSet = true;
    }
}

bool WaylandDecoration::ownTitleBarWanted()
{
    const Findings &found = findings();
    return choose(QGuiApplication::platformName(), found.userSwitch, found.globals).ownTitleBar;
}

QProcessEnvironment WaylandDecoration::environmentForOtherPrograms()
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    if (findings().switchSet)
        environment.remove(QString::fromLatin1(QtDecorationSwitch));
    return environment;
}
