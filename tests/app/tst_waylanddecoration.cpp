/*
 * Runs WaylandDecoration::choose over a table of platform names, the user's value of Qt's
 * decoration switch and the globals the compositor announced, and checks both flags of the choice
 * it returns: whether Qt's own decoration is turned off and whether the windows draw their own
 * title bar.
 */
#include "platform/waylanddecoration.h"
#include "support/testsuite.h"

#include <QTest>
#include <optional>

namespace WaylandDecorationTests {

using Switch = std::optional<QByteArray>;
using Globals = std::optional<QStringList>;

// Globals as compositors announce them: Weston and mutter draw no title bars,
// KWin does.
const QStringList WithoutServerDecorations { QStringLiteral("wl_compositor"),
    QStringLiteral("wl_shm"), QStringLiteral("xdg_wm_base"), QStringLiteral("wl_seat") };
// The same list plus the global that marks server-drawn decorations; only its presence tells the
// two lists apart.
const QStringList WithServerDecorations
    = WithoutServerDecorations + QStringList { WaylandDecoration::ServerDecorationGlobal };
const QString Wayland = WaylandDecoration::WaylandPlatform;

// Who draws the title bars: Qt's decoration is turned off and the windows
// draw their own only on Wayland, where the compositor draws none, and a
// user's own setting of Qt's switch is kept.
class TestWaylandDecoration : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void choose_data();
    void choose();
};

void TestWaylandDecoration::choose_data()
{
    QTest::addColumn<QString>("platform");
    QTest::addColumn<Switch>("userSwitch");
    QTest::addColumn<Globals>("globals");
    QTest::addColumn<bool>("turnOffQtDecoration");
    QTest::addColumn<bool>("ownTitleBar");

    // An empty Switch means the variable is not set at all and an empty Globals that the
    // compositor's globals could not be read; neither is the same as an empty value or an empty
    // list.
    const Switch unset;
    const Globals notAsked;
    QTest::newRow("Wayland, compositor draws no title bars")
        << Wayland << unset << Globals(WithoutServerDecorations) << true << true;
    QTest::newRow("Wayland, compositor draws title bars")
        << Wayland << unset << Globals(WithServerDecorations) << false << false;
    // Without the globals nothing is known of the compositor, so both flags stay false.
    QTest::newRow("Wayland, compositor could not be asked")
        << Wayland << unset << notAsked << false << false;
    // With the switch already set to 1 the choice does not turn it off again, but the windows
    // still draw their own title bar because the compositor draws none.
    QTest::newRow("Wayland, user turned Qt's decoration off")
        << Wayland << Switch("1") << Globals(WithoutServerDecorations) << false << true;
    QTest::newRow("Wayland, user kept Qt's decoration")
        << Wayland << Switch("0") << Globals(WithoutServerDecorations) << false << false;
    QTest::newRow("Wayland, user's value not a number (Qt reads 0)")
        << Wayland << Switch("yes") << Globals(WithoutServerDecorations) << false << false;
    // A user's 1 does not make the windows draw a title bar where the compositor already draws
    // one.
    QTest::newRow("Wayland, user turned it off, compositor draws title bars")
        << Wayland << Switch("1") << Globals(WithServerDecorations) << false << false;
    // Off Wayland both flags stay false, whatever the switch or the globals say.
    QTest::newRow("X11") << QStringLiteral("xcb") << unset << Globals(WithoutServerDecorations)
                         << false << false;
    QTest::newRow("X11, user turned Qt's decoration off")
        << QStringLiteral("xcb") << Switch("1") << Globals(WithoutServerDecorations) << false
        << false;
    QTest::newRow("offscreen") << QStringLiteral("offscreen") << unset << notAsked << false
                               << false;
}

void TestWaylandDecoration::choose()
{
    QFETCH(QString, platform);
    QFETCH(Switch, userSwitch);
    QFETCH(Globals, globals);
    QFETCH(bool, turnOffQtDecoration);
    QFETCH(bool, ownTitleBar);

    const WaylandDecoration::Choice choice
        = WaylandDecoration::choose(platform, userSwitch, globals);
    QCOMPARE(choice.turnOffQtDecoration, turnOffQtDecoration);
    QCOMPARE(choice.ownTitleBar, ownTitleBar);
}

TOLLVANE_TEST_MAIN(TestWaylandDecoration);
} // namespace WaylandDecorationTests

#include "tst_waylanddecoration.moc"
