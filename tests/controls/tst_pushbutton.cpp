/*
 * Tests PushButton's look and input on a window with classic 3D palette roles and a silver face.
 * Host builds the window and the button. Tests that send input first wait for the window to become
 * active, then drive its QWindow with window coordinates, which match ButtonBox because the button
 * is a direct child. The raised or pressed look is read from the top-left pixel, the caption shift
 * from the box of its dark pixels, and the focus rectangle from one row of pixels. Clicks are
 * counted with a signal spy for the mouse, Return, Enter, Space and Alt access keys. The size hint
 * is compared with font metrics.
 */
#include "controls/pushbutton.h"
#include "support/testsuite.h"

#include <QFontMetrics>
#include <QImage>
#include <QSignalSpy>
#include <QTest>
#include <QWindow>

namespace PushButtonTests {

class TestPushButton : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void looksPressedOnlyWhileHeldOver();
    void captionShiftsWhilePressed();
    void pressReleasedOutsideDoesNotClick();
    void keysClickTheFocusedButton_data();
    void keysClickTheFocusedButton();
    void altAccessKeyClicks_data();
    void altAccessKeyClicks();
    void focusRectangleOnlyWithFocus_data();
    void focusRectangleOnlyWithFocus();
    void sizeHintFollowsTheCaption();
};

namespace {
const QColor Silver { 192, 192, 192 };
const QColor Highlight { 255, 255, 255 };
const QColor Shadow { 128, 128, 128 };
const QColor DarkShadow { 0, 0, 0 };
// This is in window coordinates; its centre is where presses land inside the button.
constexpr QRect ButtonBox { 312, 365, 75, 25 };
constexpr QPoint Outside { 100, 100 };

// The finish screen's Close button on a black window with classic 3D colours.
struct Host
{
    QWidget window;
    PushButton button { QStringLiteral("&Close"), &window };

    Host()
    {
        QPalette palette = window.palette();
        palette.setColor(QPalette::Window, Qt::black);
        palette.setColor(QPalette::Light, Highlight);
        palette.setColor(QPalette::Dark, Shadow);
        palette.setColor(QPalette::Shadow, DarkShadow);
        window.setPalette(palette);
        window.resize(392, 395);
        button.setColor(Silver);
        button.setGeometry(ButtonBox);
    }

    bool showAndWait()
    {
        window.show();
        // Focus and key tests need an active window. Callers QVERIFY this result, so a window that
        // never activates fails the test instead of giving wrong counts.
        return QTest::qWaitForWindowActive(&window);
    }

    // Mouse events go to the native window, so their positions are window coordinates.
    QWindow *handle() { return window.windowHandle(); }
    // Raised, this pixel is the Light role (Highlight); pressed, it is the Shadow role
    // (DarkShadow).
    QColor topLeftPixel() { return button.grab().toImage().pixelColor(0, 0); }
};

// The box around the caption's dark pixels, edges and focus rectangle left out.
QRect inkBounds(const QImage &image)
{
    QRect bounds;
    // An inset of 6 pixels on each side skips the bevel and the focus rectangle, whose dots lie 4
    // pixels in.
    const QRect inner = image.rect().adjusted(6, 6, -6, -6);
    for (int y = inner.top(); y <= inner.bottom(); ++y) {
        for (int x = inner.left(); x <= inner.right(); ++x) {
            // A grey level below 96 counts as ink. The silver face (grey 192) and the white
            // highlight are both above it.
            if (qGray(image.pixel(x, y)) < 96)
                bounds |= QRect(x, y, 1, 1);
        }
    }
    // An empty rectangle means no dark pixel was found.
    return bounds;
}
} // namespace

void TestPushButton::looksPressedOnlyWhileHeldOver()
{
    Host host;
    QVERIFY(host.showAndWait());
    const QPoint inside = ButtonBox.center();
    QCOMPARE(host.topLeftPixel(), Highlight);

    // A press inside both pushes the button down and gives it focus.
    QTest::mousePress(host.handle(), Qt::LeftButton, {}, inside);
    QVERIFY(host.button.isDown());
    QVERIFY(host.button.hasFocus());
    QCOMPARE(host.topLeftPixel(), DarkShadow);

    // Dragging off with the button still held pops the button up; moving back pushes it down
    // again.
    QTest::mouseMove(host.handle(), Outside);
    QVERIFY(!host.button.isDown());
    QCOMPARE(host.topLeftPixel(), Highlight);

    QTest::mouseMove(host.handle(), inside);
    QCOMPARE(host.topLeftPixel(), DarkShadow);

    QTest::mouseRelease(host.handle(), Qt::LeftButton, {}, inside);
    QCOMPARE(host.topLeftPixel(), Highlight);
}

void TestPushButton::captionShiftsWhilePressed()
{
    Host host;
    // The larger box gives the caption room inside the 6-pixel inset that inkBounds skips.
    host.button.resize(120, 40);
    QVERIFY(host.showAndWait());
    const QRect up = inkBounds(host.button.grab().toImage());
    QVERIFY(!up.isEmpty());

    // setDown redraws with no mouse input. The ink box must move exactly one pixel right and one
    // down: for example, a caption at (40, 14) moves to (41, 15).
    host.button.setDown(true);
    const QRect down = inkBounds(host.button.grab().toImage());

    QCOMPARE(down, up.translated(1, 1));
}

void TestPushButton::pressReleasedOutsideDoesNotClick()
{
    Host host;
    QVERIFY(host.showAndWait());
    QSignalSpy clicked(&host.button, &PushButton::clicked);

    // The button is already up when the release outside arrives, because the drag took it off.
    QTest::mousePress(host.handle(), Qt::LeftButton, {}, ButtonBox.center());
    QTest::mouseMove(host.handle(), Outside);
    QTest::mouseRelease(host.handle(), Qt::LeftButton, {}, Outside);

    QCOMPARE(clicked.count(), 0);
    // A full click inside afterwards counts once, so the cancelled press does not block later
    // clicks.
    QTest::mouseClick(host.handle(), Qt::LeftButton, {}, ButtonBox.center());
    QCOMPARE(clicked.count(), 1);
}

void TestPushButton::keysClickTheFocusedButton_data()
{
    QTest::addColumn<Qt::Key>("key");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::addColumn<int>("clicks");

    QTest::newRow("Return") << Qt::Key_Return << Qt::KeyboardModifiers() << 1;
    // Keypad Enter carries KeypadModifier and still clicks.
    QTest::newRow("keypad Enter") << Qt::Key_Enter << Qt::KeyboardModifiers(Qt::KeypadModifier)
                                  << 1;
    QTest::newRow("Space") << Qt::Key_Space << Qt::KeyboardModifiers() << 1;
    // Modifiers matter: Return with Ctrl held must not click.
    QTest::newRow("Ctrl+Return does nothing")
        << Qt::Key_Return << Qt::KeyboardModifiers(Qt::ControlModifier) << 0;
    QTest::newRow("a letter does nothing") << Qt::Key_X << Qt::KeyboardModifiers() << 0;
}

void TestPushButton::keysClickTheFocusedButton()
{
    QFETCH(Qt::Key, key);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QFETCH(int, clicks);

    Host host;
    QVERIFY(host.showAndWait());
    // setFocus alone, with no mouse press, gives the button the focus these keys need.
    host.button.setFocus();
    QVERIFY(host.button.hasFocus());
    QSignalSpy clicked(&host.button, &PushButton::clicked);

    QTest::keyClick(&host.button, key, modifiers);

    QCOMPARE(clicked.count(), clicks);
}

void TestPushButton::altAccessKeyClicks_data()
{
    QTest::addColumn<Qt::Key>("key");
    QTest::addColumn<int>("clicks");

    // "&Close" marks C as the access key. L also appears in the caption but is not marked.
    QTest::newRow("Alt+C, the caption's access key") << Qt::Key_C << 1;
    QTest::newRow("Alt+L, another letter of the caption") << Qt::Key_L << 0;
}

void TestPushButton::altAccessKeyClicks()
{
    QFETCH(Qt::Key, key);
    QFETCH(int, clicks);

    Host host;
    QVERIFY(host.showAndWait());
    QSignalSpy clicked(&host.button, &PushButton::clicked);

    // The key goes to the window, not the button, so the button is reached only through its access
    // key.
    QTest::keyClick(&host.window, key, Qt::AltModifier);

    // QTRY_COMPARE polls until the delayed click arrives. For zero clicks, 300 ms with no signal
    // shows that none came.
    if (clicks > 0)
        QTRY_COMPARE(clicked.count(), clicks);
    else
        QVERIFY(!clicked.wait(300)); // the access-key click is animated
    // Checking the exact count makes a case that clicked twice fail too.
    QCOMPARE(clicked.count(), clicks);
}

void TestPushButton::focusRectangleOnlyWithFocus_data()
{
    QTest::addColumn<bool>("focused");
    QTest::newRow("focused") << true;
    QTest::newRow("not focused") << false;
}

void TestPushButton::focusRectangleOnlyWithFocus()
{
    QFETCH(bool, focused);

    Host host;
    QVERIFY(host.showAndWait());
    if (focused)
        host.button.setFocus();
    else
        host.button.clearFocus();
    QCOMPARE(host.button.hasFocus(), focused);

    // Along the top of the focus rectangle, 4 pixels in: dots alternate with the face.
    const QImage image = host.button.grab().toImage();
    int dots = 0;
    int face = 0;
    // x from 8 to 19 covers 12 pixels of the focus rectangle's top line, at y = 4.
    for (int x = 8; x < 20; ++x) {
        dots += image.pixelColor(x, 4) == QColor(Qt::black);
        face += image.pixelColor(x, 4) == Silver;
    }
    // Focused, 6 black dots alternate with 6 face pixels; unfocused, all 12 are face. Requiring
    // face == 12 - dots also rejects any other colour on the row.
    QCOMPARE(dots, focused ? 6 : 0);
    QCOMPARE(face, 12 - dots);
}

void TestPushButton::sizeHintFollowsTheCaption()
{
    // This button has no parent and is never shown, so its hint depends only on the caption and
    // the font.
    PushButton button(QStringLiteral("&Close"));
    const QFontMetrics metrics(button.font());
    const QSize hint = button.sizeHint();
    // The hint must leave room beyond the text in both directions.
    QVERIFY(hint.width() > metrics.horizontalAdvance(QStringLiteral("Close")));
    QVERIFY(hint.height() > metrics.height());

    PushButton plain(QStringLiteral("Close"));
    QCOMPARE(plain.sizeHint(), hint); // the "&" only marks the access key

    PushButton longer(QStringLiteral("&Close this window"));
    // A longer caption must give a wider hint.
    QVERIFY(longer.sizeHint().width() > hint.width());
}

TOLLVANE_TEST_MAIN(TestPushButton);
} // namespace PushButtonTests

#include "tst_pushbutton.moc"
