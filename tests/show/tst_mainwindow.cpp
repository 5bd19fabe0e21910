/*
 * Checks the main window's fixed look and its own input handlers, apart from the show's timing:
 * the frame and its centring on screen, each control's geometry and starting visibility, label
 * fonts, colours and texts, whether the texts fit, the website link and tooltips, which gestures
 * open the website, and which keys close the finish screen. Each test builds a fresh MainWindow
 * beside a RecordingShell, whose lists of opened addresses and played cues the test compares
 * afterwards. Data-driven tests pair a _data function that adds rows with a body that fetches them
 * by column name. The finish helper brings a window to the finish screen without waiting on any
 * timer.
 */
#include "controls/bevel.h"
#include "controls/blinkinglabel.h"
#include "controls/intervaltimer.h"
#include "controls/panel.h"
#include "controls/picture.h"
#include "controls/pushbutton.h"
#include "controls/textlabel.h"
#include "platform/builtinfonts.h"
#include "platform/tooltipstyle.h"
#include "platform/webserverroot.h"
#include "show/mainwindow.h"
#include "support/control.h"
#include "support/mouse.h"
#include "support/recordingshell.h"
#include "support/testsuite.h"

#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <QWindow>

namespace MainWindowTests {

using namespace Qt::StringLiterals;

// The main window's look and its own handlers: layout, fonts and colours,
// the finish screen's links and Close button, and the keyboard.
class TestMainWindow : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void windowFrame();
    void layout_data();
    void layout();
    void labels_data();
    void labels();
    void everyTextFits();
    void linkShowsTheServer();
    void tooltips();
    void websiteClicks_data();
    void websiteClicks();
    void keyboard_data();
    void keyboard();

private:
    // Needs a shown window, because the clicks are delivered to the visible pump picture.
    static void finish(MainWindow &window);
};

void TestMainWindow::initTestCase()
{
    // Runs once before any window is made, so every label resolves to the built-in family;
    // everyTextFits confirms this on lblPrice, and every width the tests measure depends on it.
    BuiltInFonts::install();
}

void TestMainWindow::finish(MainWindow &window)
{
    // Each pass clicks the pump and then emits PPGTimer's timeout directly instead of waiting out
    // the delay, so one reveal follows each click; ProductCount passes reveal every product.
    for (int product = 0; product < MainWindow::ProductCount; ++product) {
        QTest::mouseClick(control<Picture>(window, "imgNext"), Qt::LeftButton);
        Q_EMIT control<IntervalTimer>(window, "PPGTimer")->timeout();
    }
    // One click past the last product moves to the finish screen, which the visible Close button
    // confirms.
    QTest::mouseClick(control<Picture>(window, "imgNext"), Qt::LeftButton);
    QVERIFY(control<PushButton>(window, "btnClose")->isVisible());
}

void TestMainWindow::windowFrame()
{
    // Declared before the window, so by C++ rules it is destroyed after it and exists for the
    // window's whole life.
    RecordingShell shell;
    MainWindow window;
    window.showCentred();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QCOMPARE(window.windowTitle(), u"And you thought gas was expensive..."_s);
    // Equal minimum and maximum sizes fix the client area at 392 by 395, which is the width
    // everyTextFits measures against.
    QCOMPARE(window.size(), QSize(392, 395));
    QCOMPARE(window.minimumSize(), window.maximumSize());
    const Qt::WindowFlags flags = window.windowFlags();
    QVERIFY(flags.testFlag(Qt::WindowCloseButtonHint));
    QVERIFY(flags.testFlag(Qt::WindowSystemMenuHint));
    QVERIFY(!flags.testFlag(Qt::WindowMinimizeButtonHint));
    QVERIFY(!flags.testFlag(Qt::WindowMaximizeButtonHint));
    QCOMPARE(window.palette().color(QPalette::Window), QColor(Qt::black));
    // Centring is judged on the frame geometry, decorations included, not on the client size; with
    // integer division, a 1920-wide screen and a 400-wide frame give a left edge of 760.
    const QRect outer = window.windowHandle()->frameGeometry();
    const QRect screen = window.screen()->geometry();
    QCOMPARE(outer.left(), (screen.width() - outer.width()) / 2);
    QCOMPARE(outer.top(), (screen.height() - outer.height()) / 2);
}

void TestMainWindow::layout_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("geometry");
    QTest::addColumn<bool>("shownAtStart");

    // The row tag and the objectName column are the same string, so a failing row names the
    // control it checks.
    const auto row = [](const char *name, QRect geometry, bool shown) {
        QTest::newRow(name) << QString::fromLatin1(name) << geometry << shown;
    };
    // QWidget::geometry is relative to each control's parent, so a control that sits inside a
    // panel gives its position within that panel.
    row("GasBevel", { 154, 300, 90, 89 }, true);
    row("ProductBevel", { 96, 11, 185, 193 }, true);
    row("ProductImage", { 148, 24, 73, 169 }, true);
    row("imgDollar", { 35, 232, 32, 30 }, false);
    row("imgNext", { 161, 305, 75, 79 }, true);
    row("LineBevel", { 16, 292, 361, 13 }, false);
    row("tarvoBevel", { 19, 292, 134, 93 }, false);
    row("TarvoLogo", { 26, 297, 120, 70 }, false);
    row("FinishPanel", { 8, 8, 377, 249 }, false);
    row("IntroPanel", { 8, 8, 377, 225 }, true);
    row("btnClose", { 312, 365, 75, 25 }, false);
    row("Label6", { 12, 96, 357, 42 }, true);
    row("Label7", { 12, 144, 357, 42 }, true);
    row("Label1", { 8, 8, 361, 33 }, false);
    row("Image1", { 22, 46, 334, 193 }, false);
}

void TestMainWindow::layout()
{
    QFETCH(QString, name);
    QFETCH(QRect, geometry);
    QFETCH(bool, shownAtStart);

    RecordingShell shell;
    MainWindow window;
    // The window must be shown, because isVisible is true only when the widget and all of its
    // ancestors are shown; otherwise every row would read false.
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // findChild searches all descendants by objectName; the QVERIFY ends the row when a name is
    // missing, before the pointer is used.
    auto *element = window.findChild<QWidget *>(name);
    QVERIFY(element);
    QCOMPARE(element->geometry(), geometry);
    QCOMPARE(element->isVisible(), shownAtStart);
}

void TestMainWindow::labels_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QPoint>("position");
    QTest::addColumn<int>("pixelSize");
    QTest::addColumn<bool>("bold");
    QTest::addColumn<QColor>("color");
    QTest::addColumn<QString>("text"); // empty: set by the show

    const QColor white(255, 255, 255);
    const QColor yellow(255, 255, 0);
    const auto row = [](const char *name, QPoint at, int size, bool bold, QColor color,
                         const QString &text) {
        QTest::newRow(name) << QString::fromLatin1(name) << at << size << bold << color << text;
    };
    row("lblProduct", { 97, 208 }, 19, false, white, {});
    row("lblPrice", { 74, 232 }, 24, true, white, {});
    row("lblDesc", { 81, 264 }, 16, false, white, {});
    row("lblTarvo", { 21, 369 }, 11, false, QColor(0, 0, 255), WebServerRoot);
    row("Label3", { 24, 8 }, 13, true, yellow,
        u"So, you think a gallon of gasoline is expensive?"_s);
    row("Label4", { 12, 32 }, 13, true, yellow,
        u"We will give you an interesting perspective on that."_s);
    row("Label8", { 12, 72 }, 13, false, white, u"*** Disclaimer"_s);
    row("Label6", { 12, 96 }, 11, false, white,
        u"The product prices listed are as of 3/1/2000. We accept no responsibility for "
        "misquoted prices, sizes or quantities. Prices exclude tax, rebates, coupons or any other "
        "price reduction methods."_s);
    row("Label7", { 12, 144 }, 11, false, white,
        u"The information provided here is strictly for entertainment purposes only. We were "
        "not paid by any manufacturer to display their product (if you wish to advertise your "
        "product here, please contact us)."_s);
    row("lblBlink", { 16, 200 }, 13, true, yellow,
        u"* Click on the \"Next\" gas pump to continue"_s);
    row("Label1", { 8, 8 }, 13, true, yellow,
        u"So next time you're at the pump, be glad your car doesn't run on Nyquil, Pepto Bismol "
        "or Whiteout!!"_s);
}

void TestMainWindow::labels()
{
    QFETCH(QString, name);
    QFETCH(QPoint, position);
    QFETCH(int, pixelSize);
    QFETCH(bool, bold);
    QFETCH(QColor, color);
    QFETCH(QString, text);

    RecordingShell shell;
    MainWindow window;
    // No show is needed here, because position, font and colour are set when the window is
    // constructed.
    auto *label = window.findChild<TextLabel *>(name);
    QVERIFY(label);
    QCOMPARE(label->pos(), position);
    QCOMPARE(label->font().pixelSize(), pixelSize);
    QCOMPARE(label->font().bold(), bold);
    // font().family() is the family the label asks for; the family actually matched is checked
    // through QFontInfo in everyTextFits.
    QCOMPARE(label->font().family(), u"MS Sans Serif"_s);
    QCOMPARE(label->fontColor(), color);
    if (!text.isEmpty())
        QCOMPARE(label->text(), text);
}

void TestMainWindow::everyTextFits()
{
    RecordingShell shell;
    MainWindow window;
    // QFontInfo reports the family actually resolved, so this fails if the built-in fonts did not
    // install and the widths below would be measured in another font.
    QCOMPARE(QFontInfo(control<TextLabel>(window, "lblPrice")->font()).family(),
        BuiltInFonts::BuiltInFamily);

    // The widest price line stays inside the client area.
    int widest = 0;
    for (const Product &product : window.products()) {
        // Each price line is set in turn and the label's width is read back, which holds only
        // because the label resizes to its text.
        control<TextLabel>(window, "lblPrice")->setText(product.pricePerGallon);
        widest = std::max(widest, control<TextLabel>(window, "lblPrice")->width());
    }
    qInfo("widest price line: %d px from x = 74", widest);
    // 74 is lblPrice's left edge from labels_data and 392 is the client width, so a widest line of
    // 300 ends at 374 and passes; the message carries the width.
    QVERIFY2(74 + widest <= 392, qPrintable(QString::number(widest)));

    // Wrapped texts stay inside their boxes.
    for (TextLabel *wrapped : { control<TextLabel>(window, "Label6"),
             control<TextLabel>(window, "Label7"), control<TextLabel>(window, "Label1") }) {
        // A box as wide as the label and 1000 pixels tall keeps height from limiting the result,
        // so with TextWordWrap the returned height is what the wrapped text needs; for Label6 and
        // Label7 it must stay within 42.
        const QRect needed = wrapped->fontMetrics().boundingRect(
            QRect(0, 0, wrapped->width(), 1000), Qt::TextWordWrap, wrapped->text());
        QVERIFY2(needed.height() <= wrapped->height(), qPrintable(wrapped->objectName()));
    }
    // Single-line texts stay inside their panel.
    for (TextLabel *line :
        std::initializer_list<TextLabel *> { control<TextLabel>(window, "Label3"),
            control<TextLabel>(window, "Label4"), control<BlinkingLabel>(window, "lblBlink") })
        QVERIFY2(line->geometry().right() < control<Panel>(window, "IntroPanel")->width() - 1,
            qPrintable(line->objectName()));
    // lblProduct is centred on each product, so only its width is checked against the client area
    // here.
    for (const Product &product : window.products()) {
        control<TextLabel>(window, "lblProduct")->setText(product.caption);
        QVERIFY2(
            control<TextLabel>(window, "lblProduct")->width() <= 392, qPrintable(product.caption));
    }
}

void TestMainWindow::linkShowsTheServer()
{
    RecordingShell shell;
    MainWindow window;
    // The link shows WebServerRoot as it stands, and its width equals the text's horizontal
    // advance, with no margin.
    QCOMPARE(control<TextLabel>(window, "lblTarvo")->text(), WebServerRoot);
    QCOMPARE(control<TextLabel>(window, "lblTarvo")->width(),
        control<TextLabel>(window, "lblTarvo")->fontMetrics().horizontalAdvance(WebServerRoot));
    QVERIFY(control<TextLabel>(window, "lblTarvo")->font().underline());
}

void TestMainWindow::tooltips()
{
    RecordingShell shell;
    MainWindow window;
    // Both website controls share the same tooltip, a 2500 ms display time and a pointing-hand
    // cursor.
    for (QWidget *element : std::initializer_list<QWidget *> {
             control<Picture>(window, "TarvoLogo"), control<TextLabel>(window, "lblTarvo") }) {
        QCOMPARE(element->toolTip(), u"Visit company website"_s);
        QCOMPARE(element->toolTipDuration(), 2500);
        QCOMPARE(element->cursor().shape(), Qt::PointingHandCursor);
    }
    // The pump picture has the hand cursor but no tooltip.
    QVERIFY(control<Picture>(window, "imgNext")->toolTip().isEmpty());
    QCOMPARE(control<Picture>(window, "imgNext")->cursor().shape(), Qt::PointingHandCursor);
    // The wake-up delay is read from a standalone TooltipStyle rather than by hovering, so no
    // timing is involved.
    TooltipStyle style;
    QCOMPARE(style.styleHint(QStyle::SH_ToolTip_WakeUpDelay), 500);
}

void TestMainWindow::websiteClicks_data()
{
    // opened is a repeat count: QStringList(opened, address) holds that many copies, so 0 expects
    // no address and 1 expects exactly one, even for a double-click.
    QTest::addColumn<QString>("element");
    QTest::addColumn<QString>("gesture");
    QTest::addColumn<int>("opened");
    QTest::newRow("logo clicked") << u"TarvoLogo"_s << u"click"_s << 1;
    QTest::newRow("link clicked") << u"lblTarvo"_s << u"click"_s << 1;
    QTest::newRow("logo double-clicked") << u"TarvoLogo"_s << u"double"_s << 1;
    QTest::newRow("link double-clicked") << u"lblTarvo"_s << u"double"_s << 1;
    QTest::newRow("pressed on the logo, released off it") << u"TarvoLogo"_s << u"drag-off"_s << 0;
    QTest::newRow("right button on the logo") << u"TarvoLogo"_s << u"right"_s << 0;
}

void TestMainWindow::websiteClicks()
{
    QFETCH(QString, element);
    QFETCH(QString, gesture);
    QFETCH(int, opened);

    RecordingShell shell;
    MainWindow window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // The website controls are visible only on the finish screen; clearing the shell afterwards
    // drops the cues recorded on the way, so only this gesture's effects are compared.
    finish(window);
    shell.clear();

    auto *target = window.findChild<QWidget *>(element);
    QVERIFY(target);
    QWindow *handle = window.windowHandle();
    // The centre is mapped into window coordinates because the events go to the QWindow, which
    // hands them to whichever widget lies under that point, as real input would.
    const QPoint centre = target->mapTo(&window, target->rect().center());
    if (gesture == u"click"_s) {
        QTest::mouseClick(handle, Qt::LeftButton, {}, centre);
    } else if (gesture == u"double"_s) {
        doubleClick(target);
    } else if (gesture == u"drag-off"_s) {
        QTest::mousePress(handle, Qt::LeftButton, {}, centre);
        // The release happens at (300, 300), outside the logo, so the press never completes as a
        // click and nothing opens.
        QTest::mouseMove(handle, QPoint(300, 300));
        QTest::mouseRelease(handle, Qt::LeftButton, {}, QPoint(300, 300));
    } else {
        QTest::mouseClick(handle, Qt::RightButton, {}, centre);
    }
    // A gesture that opens the site adds no cue and leaves the window open.
    QCOMPARE(shell.addresses, QStringList(opened, WebServerRoot + u"/redir/vexo.htm"_s));
    QVERIFY(shell.cues.isEmpty());
    QVERIFY(window.isVisible());
}

void TestMainWindow::keyboard_data()
{
    QTest::addColumn<bool>("finished");
    QTest::addColumn<QString>("keys"); // "tab" first gives the focus by Tab
    QTest::addColumn<QKeyCombination>("key");
    QTest::addColumn<bool>("closes");

    // In the intro the Close button is hidden, so no key closes anything; on the finish screen,
    // plain Escape, C and Alt+C close, Escape with any modifier does not, and Enter or Space
    // closes only after Tab has focused the button.
    QTest::newRow("Escape in the intro")
        << false << QString() << QKeyCombination(Qt::Key_Escape) << false;
    QTest::newRow("C in the intro") << false << QString() << QKeyCombination(Qt::Key_C) << false;
    QTest::newRow("Alt+C in the intro") << false << QString() << (Qt::ALT | Qt::Key_C) << false;
    QTest::newRow("Tab, Enter in the intro")
        << false << u"tab"_s << QKeyCombination(Qt::Key_Return) << false;
    QTest::newRow("Escape on the finish screen")
        << true << QString() << QKeyCombination(Qt::Key_Escape) << true;
    QTest::newRow("Shift+Escape") << true << QString() << (Qt::SHIFT | Qt::Key_Escape) << false;
    QTest::newRow("Ctrl+Escape") << true << QString() << (Qt::CTRL | Qt::Key_Escape) << false;
    QTest::newRow("Alt+Escape") << true << QString() << (Qt::ALT | Qt::Key_Escape) << false;
    QTest::newRow("C") << true << QString() << QKeyCombination(Qt::Key_C) << true;
    QTest::newRow("Alt+C") << true << QString() << (Qt::ALT | Qt::Key_C) << true;
    QTest::newRow("Enter without the focus")
        << true << QString() << QKeyCombination(Qt::Key_Return) << false;
    QTest::newRow("Tab, Enter") << true << u"tab"_s << QKeyCombination(Qt::Key_Return) << true;
    QTest::newRow("Tab, Space") << true << u"tab"_s << QKeyCombination(Qt::Key_Space) << true;
}

void TestMainWindow::keyboard()
{
    QFETCH(bool, finished);
    QFETCH(QString, keys);
    QFETCH(QKeyCombination, key);
    QFETCH(bool, closes);

    RecordingShell shell;
    MainWindow window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // QApplication::focusWidget, used below, stays null until the window is active, so the test
    // waits for activation first.
    QTRY_VERIFY(window.isActiveWindow());
    if (finished)
        finish(window);
    // The product index is recorded after finishing, so the check at the end proves that keys
    // never move the show.
    const int index = window.productIndex();
    shell.clear();
    // The spy is attached after finish and before any key, so it counts only closes the keys
    // cause.
    QSignalSpy closed(&window, &MainWindow::closed);

    if (keys == u"tab"_s) {
        QTest::keyClick(&window, Qt::Key_Tab);
        // Tab reaches btnClose only on the finish screen; in the intro the button is hidden and
        // cannot take focus.
        QCOMPARE(control<PushButton>(window, "btnClose")->hasFocus(), finished);
    }
    // When nothing has focus, the key goes to the window itself.
    QWidget *target = QApplication::focusWidget() ? QApplication::focusWidget() : &window;
    QTest::keyClick(target, key.key(), key.keyboardModifiers());
    // An access key shows its button down and clicks it a moment later: wait
    // for the close that is due; where none is, no button may be left down
    // with a click on its way.
    if (closes) {
        // QTRY_COMPARE polls until its timeout, covering the delay between the button going down
        // and its click.
        QTRY_COMPARE(closed.count(), 1);
    } else {
        QCoreApplication::processEvents();
        QVERIFY(!control<PushButton>(window, "btnClose")->isDown());
    }

    QCOMPARE(closed.count(), closes ? 1 : 0);
    // A close records exactly one DROP cue and nothing else.
    QCOMPARE(shell.cues, closes ? QStringList { u"DROP"_s } : QStringList());
    QCOMPARE(window.productIndex(), index);
    // The reveal timer is stopped in every row, whether or not the window closed.
    QCOMPARE(control<IntervalTimer>(window, "PPGTimer")->enabled(), false);
}

TOLLVANE_TEST_MAIN(TestMainWindow);
} // namespace MainWindowTests

#include "tst_mainwindow.moc"
