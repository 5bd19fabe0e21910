/*
 * Checks how the About window draws. Each test opens its own window the way the modal run would,
 * optionally drives the spin buttons and state list into a given state, and grabs the window as an
 * image. That image is either compared with a stored reference picture or scanned pixel by pixel
 * to check where the LED displays' lit segments fall.
 */
#include "about/aboutwindow.h"
#include "controls/dropdownlist.h"
#include "controls/leddisplay.h"
#include "controls/spinbuttons.h"
#include "golden/golden.h"
#include "platform/builtinfonts.h"
#include "support/control.h"
#include "support/recordingshell.h"
#include "support/testsuite.h"

#include <QTest>
#include <algorithm>

namespace AboutGoldensTests {

using namespace Qt::StringLiterals;

namespace {
// Shows the window as its modal run does, without running it: the show
// handler, then visible, with the focus on the state list.
[[nodiscard]] bool open(AboutWindow &window)
{
    window.onShown();
    window.show();
    if (!QTest::qWaitForWindowExposed(&window))
        return false;
    // Focus is set only after the window is exposed, and the wait lets the window system deliver
    // it before anything is grabbed.
    control<DropDownList>(window, "cboState")->setFocus(Qt::OtherFocusReason);
    return QTest::qWaitFor(
        [&window] { return control<DropDownList>(window, "cboState")->hasFocus(); });
}

QImage picture(QWidget &window)
{
    // Converting to RGB32 lets pixels be compared as plain RGB values whatever format the grab
    // comes in.
    return window.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

bool isLit(QRgb rgb)
{
    // Only the green channel decides, and anything above half intensity counts as lit.
    return qGreen(rgb) > 127;
}

QRect litBounds(const QImage &image, const QRect &area)
{
    // Starts null and grows to the smallest rectangle holding every lit pixel of the area, so an
    // area with nothing lit gives an empty result.
    QRect bounds;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (isLit(image.pixel(x, y)))
                bounds |= QRect(x, y, 1, 1);
    return bounds;
}
} // namespace

// Pictures of the About window compared with the references, and probes of
// its LED displays where they sit in the window.
class TestAboutGoldens : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void pictures_data();
    void pictures();
    void ledCellsInPlace_data();
    void ledCellsInPlace();
    void periodIsALowDotInPlace();
};

void TestAboutGoldens::initTestCase()
{
    BuiltInFonts::install();
}

void TestAboutGoldens::pictures_data()
{
    QTest::addColumn<int>("upClicks");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("price");
    QTest::addColumn<QString>("state");
    QTest::addColumn<QString>("reference");

    QTest::newRow("as it opens") << 0 << QString() << u"1.50"_s << QString() << u"about-open"_s;
    // Eighty-seven up clicks move the price from 1.50 to 2.37, one cent per click, and typing the
    // letters picks New York from the state list.
    QTest::newRow("2.37 for New York")
        << 87 << u"NEW Y"_s << u"2.37"_s << u"New York"_s << u"about-new-york"_s;
}

void TestAboutGoldens::pictures()
{
    QFETCH(int, upClicks);
    QFETCH(QString, typed);
    QFETCH(QString, price);
    QFETCH(QString, state);
    QFETCH(QString, reference);

    RecordingShell shell;
    AboutWindow window;
    QVERIFY(open(window));
    // The centre of the up button's rectangle, taken once and reused for every click.
    const QPoint up = control<SpinButtons>(window, "RzSpinButtons1")->upRect().center();
    for (int click = 0; click < upClicks; ++click)
        QTest::mouseClick(control<SpinButtons>(window, "RzSpinButtons1"), Qt::LeftButton, {}, up);
    QTest::keyClicks(control<DropDownList>(window, "cboState"), typed);
    // Price, state and focus are checked before the picture, so a wrong control state fails on its
    // value, not as a picture difference.
    QCOMPARE(control<LedDisplay>(window, "txtPrice")->caption(), price);
    QCOMPARE(control<DropDownList>(window, "cboState")->currentText(), state);
    QVERIFY(control<DropDownList>(window, "cboState")->hasFocus());

    // An empty string from the comparison means the grab matches the reference.
    const QString failure = Golden::compare(picture(window), reference);
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
}

void TestAboutGoldens::ledCellsInPlace_data()
{
    QTest::addColumn<QString>("display");
    QTest::addColumn<QRect>("box");
    QTest::addColumn<QList<QRect>>(
        "cells"); // window pixels, inside a 2-pixel margin, 2 pixels apart

    QTest::newRow("dollar sign") << u"RzLEDDisplay2"_s << QRect(132, 200, 27, 30)
                                 << QList<QRect> { { 134, 202, 25, 26 } };
    // Each cell is 20 pixels wide and starts 22 pixels after the previous one, leaving a 2-pixel
    // gap between cells.
    QTest::newRow("price 1.50") << u"txtPrice"_s << QRect(159, 200, 89, 30)
                                << QList<QRect> { { 161, 202, 20, 26 }, { 183, 202, 20, 26 },
                                       { 205, 202, 20, 26 }, { 227, 202, 20, 26 } };
}

void TestAboutGoldens::ledCellsInPlace()
{
    QFETCH(QString, display);
    QFETCH(QRect, box);
    QFETCH(QList<QRect>, cells);

    RecordingShell shell;
    AboutWindow window;
    QVERIFY(open(window));
    auto *led = window.findChild<LedDisplay *>(display);
    QVERIFY(led);
    // The pixel checks below assume the display sits exactly in this box, so its geometry is
    // checked first.
    QCOMPARE(led->geometry(), box);

    const QImage image = picture(window);
    // Every cell lights some segments...
    for (const QRect &cell : cells)
        QVERIFY2(!litBounds(image, cell).isEmpty(),
            qPrintable(u"nothing lit in the cell at %1, %2"_s.arg(cell.x()).arg(cell.y())));
    // ...and the margin and the gaps between the cells stay black.
    for (int y = box.top(); y <= box.bottom(); ++y) {
        for (int x = box.left(); x <= box.right(); ++x) {
            const bool inCell = std::any_of(cells.cbegin(), cells.cend(),
                [x, y](const QRect &cell) { return cell.contains(x, y); });
            // Every pixel of the box outside all the cells must be pure black; the failure message
            // gives the first pixel that is not.
            if (!inCell)
                QVERIFY2(image.pixel(x, y) == qRgb(0, 0, 0), qPrintable(u"%1, %2"_s.arg(x).arg(y)));
        }
    }
}

void TestAboutGoldens::periodIsALowDotInPlace()
{
    RecordingShell shell;
    AboutWindow window;
    QVERIFY(open(window));
    QCOMPARE(control<LedDisplay>(window, "txtPrice")->caption(), u"1.50"_s);

    // The second cell of the price display, in window pixels.
    const QRect cell(183, 202, 20, 26);
    const QRect dot = litBounds(picture(window), cell);
    QVERIFY(!dot.isEmpty());
    // A lit area no larger than 6 by 6 pixels tells a dot apart from a digit's segments.
    QVERIFY2(dot.width() <= 6 && dot.height() <= 6,
        qPrintable(u"lit %1 x %2"_s.arg(dot.width()).arg(dot.height())));
    QVERIFY(qAbs(dot.center().x() - cell.center().x()) <= 1);
    // The dot centre's distance from the cell top as a fraction of the height; for the 26-pixel
    // cell, 0.65 to 0.85 puts the centre about 17 to 22 pixels down, low like a decimal point.
    const double down = double(dot.center().y() - cell.top()) / cell.height();
    QVERIFY2(down > 0.65 && down < 0.85, qPrintable(QString::number(down)));
}

TOLLVANE_TEST_MAIN(TestAboutGoldens);
} // namespace AboutGoldensTests

#include "tst_aboutgoldens.moc"
