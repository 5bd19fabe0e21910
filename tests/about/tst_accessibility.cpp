/*
 * Uses Qt's accessibility interfaces to check that listed controls of the main window and the
 * About window each expose a non-empty accessible name and description. It also checks that the
 * price display's description follows the price it shows.
 */
#include "about/aboutwindow.h"
#include "controls/leddisplay.h"
#include "platform/builtinfonts.h"
#include "show/mainwindow.h"
#include "support/control.h"
#include "support/recordingshell.h"
#include "support/testsuite.h"

#include <QAccessible>
#include <QTest>

namespace AccessibilityTests {

using namespace Qt::StringLiterals;

// Every control a person acts on can be named and described by a screen
// reader.
class TestAccessibility : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { BuiltInFonts::install(); }
    void controls_data();
    void controls();
    void priceDisplayReadsItsPrice();
};

void TestAccessibility::controls_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("control");
    // Each row names one window, "main" or "about", and one control's object name in it.
    for (const char *name : { "imgNext", "TarvoLogo", "lblTarvo", "btnClose" })
        QTest::addRow("main window %s", name) << u"main"_s << QString::fromLatin1(name);
    for (const char *name :
        { "RzSpinButtons1", "cboState", "btnSubmit", "btnClose", "Label7", "txtPrice" })
        QTest::addRow("About window %s", name) << u"about"_s << QString::fromLatin1(name);
}

void TestAccessibility::controls()
{
    QFETCH(QString, window);
    QFETCH(QString, control);
    RecordingShell shell;
    MainWindow main;
    AboutWindow about;
    // Both windows are built for every row; the cast gives both branches of the conditional the
    // QWidget type.
    QWidget *top = window == u"main"_s ? static_cast<QWidget *>(&main) : &about;
    auto *widget = top->findChild<QWidget *>(control);
    QVERIFY(widget);
    QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(widget);
    QVERIFY(accessible);
    QVERIFY2(!accessible->text(QAccessible::Name).isEmpty(), "no accessible name");
    QVERIFY2(!accessible->text(QAccessible::Description).isEmpty(), "no accessible description");
}

void TestAccessibility::priceDisplayReadsItsPrice()
{
    RecordingShell shell;
    AboutWindow about;
    QAccessibleInterface *display
        = QAccessible::queryAccessibleInterface(control<LedDisplay>(about, "txtPrice"));
    // The description carries the displayed price text: 1.50 at start and 1.51 after one up-step.
    QCOMPARE(display->text(QAccessible::Description), u"1.50"_s);
    about.onPriceUpClicked();
    QCOMPARE(display->text(QAccessible::Description), u"1.51"_s);
}

TOLLVANE_TEST_MAIN(TestAccessibility);
} // namespace AccessibilityTests

#include "tst_accessibility.moc"
