#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>

class QProcessEnvironment;

// Who draws the windows' title bars on Wayland. Where the compositor draws
// none (Weston, GNOME's mutter: no server-side decorations), Qt 6.4 draws its
// own, with minimise and maximise buttons whatever the window asks for;
// the program turns that decoration off and the windows draw a title bar of
// their own with the caption and a close box only. Where the compositor
// offers server-side decorations (KDE's KWin), Qt asks for them and draws
// nothing, and so do the windows. Elsewhere (X11, offscreen) the window
// manager or nobody draws the title bar, as before.
namespace WaylandDecoration {
// Qt's switch for its own Wayland decoration: a number, non-zero turns it off.
inline constexpr const char *QtDecorationSwitch = "QT_WAYLAND_DISABLE_WINDOWDECORATION";
// The global a compositor announces when it draws title bars for its clients.
inline constexpr QLatin1StringView ServerDecorationGlobal { "zxdg_decoration_manager_v1" };
inline constexpr QLatin1StringView WaylandPlatform { "wayland" };

struct Choice
{
    bool turnOffQtDecoration = false; // set QtDecorationSwitch before the application
    bool ownTitleBar = false; // the windows draw a title bar of their own
};

// The choice for the platform Qt runs on, the user's own value of
// QtDecorationSwitch (none: unset) and the globals the compositor announced
// (none: it could not be asked). A user's value is never replaced: with it
// Qt draws its decoration (0) or not (non-zero), and a bar of our own is
// drawn only where neither Qt nor the compositor draws one.
Choice choose(const QString &platform, const std::optional<QByteArray> &userSwitch,
    const std::optional<QStringList> &globals);

// Before the application object exists: when Qt may pick its Wayland
// platform, asks the compositor for its globals and turns Qt's decoration off
// where the program draws its own title bars.
void prepareBeforeApplication();

// Once the application object exists: whether the windows draw a title bar
// of their own on the platform Qt picked.
bool ownTitleBarWanted();

// The environment for programs the program starts (the web browser): without
// the switch where the program set it, so that their own title bars stay.
QProcessEnvironment environmentForOtherPrograms();
} // namespace WaylandDecoration
