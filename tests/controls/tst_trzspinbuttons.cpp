/*
 * Tests the up and down spin buttons by driving them with simulated mouse and key events and
 * counting their upRightClick and downLeftClick signals. StepClock stamps each signal with the
 * time since one start, so the hold-to-repeat timing can be measured: a press steps nothing, a
 * hold repeats first after the initial delay and then at the repeat delay, and a release on the
 * button adds one step. Snapshots of one button's rectangle compare how it is drawn, pressed or
 * raised, with or without focus. Click and key tests go through a shown window so Qt itself makes
 * double-click events and moves focus.
 */
#include "controls/trzspinbuttons.h"

#include <QElapsedTimer>
#include <QKeyEvent>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

namespace {

// At 17 by 29, the up and down halves are each 14 pixels high, with the row at y 14 between them.
constexpr QSize ButtonsSize { 17, 29 };
// Timer slack allowed on a loaded machine.
constexpr qint64 Tolerance = 40;

// Records when each step comes, in milliseconds from start().
class StepClock : public QObject
{
public:
    // start() must be called before the first signal, since every time in both lists is measured
    // from it.
    explicit StepClock(TRzSpinButtons &buttons)
    {
        connect(&buttons, &TRzSpinButtons::upRightClick, this,
            [this] { ups.append(m_clock.elapsed()); });
        connect(&buttons, &TRzSpinButtons::downLeftClick, this,
            [this] { downs.append(m_clock.elapsed()); });
    }
    void start() { m_clock.start(); }
    qint64 elapsed() const { return m_clock.elapsed(); }

    QList<qint64> ups;
    QList<qint64> downs;

private:
    QElapsedTimer m_clock;
};

// Grabs only the given rectangle, so one button's look can be compared without the other's.
QImage snapshot(TRzSpinButtons &buttons, const QRect &area)
{
    return buttons.grab(area).toImage();
}

} // namespace

class TestTRzSpinButtons : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void geometryAndDefaults();
    void holdRepeatsAfterTheInitialDelay();
    void releaseOutsideSignalsNothing();
    void movingOffPausesAndMovingBackResumes();
    void clicks_data();
    void clicks();
    void keys_data();
    void keys();
    void focusComesOnlyFromSetFocus();
};

void TestTRzSpinButtons::geometryAndDefaults()
{
    TRzSpinButtons buttons;
    buttons.resize(ButtonsSize);
    QCOMPARE(buttons.sizeHint(), ButtonsSize);
    // The up half covers rows 0 to 13 and the down half rows 15 to 28, so row 14 belongs to
    // neither.
    QCOMPARE(buttons.upRect(), QRect(0, 0, 17, 14));
    QCOMPARE(buttons.downRect(), QRect(0, 15, 17, 14));
    QCOMPARE(buttons.initialDelay(), 400);
    QCOMPARE(buttons.delay(), 100);
    // With NoFocus, neither tabbing nor clicking gives the buttons focus; only setFocus does, as
    // focusComesOnlyFromSetFocus checks.
    QCOMPARE(buttons.focusPolicy(), Qt::NoFocus);
}

void TestTRzSpinButtons::holdRepeatsAfterTheInitialDelay()
{
    TRzSpinButtons buttons;
    buttons.resize(ButtonsSize);
    StepClock steps(buttons);
    const QPoint up = buttons.upRect().center();

    steps.start();
    QTest::mousePress(&buttons, Qt::LeftButton, {}, up);
    // The press alone sends no step; steps come from the repeats and the release.
    QVERIFY(steps.ups.isEmpty());
    // Four repeats are due at about 400 + 3 × 100 = 700 ms, well inside the 2000 ms allowed.
    QTRY_COMPARE_WITH_TIMEOUT(steps.ups.size(), 4, 2000);
    QTest::mouseRelease(&buttons, Qt::LeftButton, {}, up);

    // 400 ms to the first repeat, 100 ms between the others, and one more
    // on release.
    QVERIFY2(
        qAbs(steps.ups.at(0) - 400) <= Tolerance, qPrintable(QString::number(steps.ups.at(0))));
    for (int i = 1; i < 4; ++i) {
        const qint64 gap = steps.ups.at(i) - steps.ups.at(i - 1);
        QVERIFY2(qAbs(gap - 100) <= Tolerance, qPrintable(QString::number(gap)));
    }
    // Releasing on the button added a fifth step.
    QCOMPARE(steps.ups.size(), 5);
    QVERIFY(steps.downs.isEmpty());

    // The release stopped the repeats.
    QSignalSpy more(&buttons, &TRzSpinButtons::upRightClick);
    // Three repeat delays, 300 ms, pass without a step.
    QVERIFY(!more.wait(300));
}

void TestTRzSpinButtons::releaseOutsideSignalsNothing()
{
    TRzSpinButtons buttons;
    buttons.resize(ButtonsSize);
    QSignalSpy ups(&buttons, &TRzSpinButtons::upRightClick);
    // Twenty pixels right of the widget, at the up button's height.
    const QPoint outside(buttons.width() + 20, buttons.upRect().center().y());

    QTest::mousePress(&buttons, Qt::LeftButton, {}, buttons.upRect().center());
    QTest::mouseMove(&buttons, outside);
    QTest::mouseRelease(&buttons, Qt::LeftButton, {}, outside);
    // Released off the button: neither the press nor the release gave a step.
    QCOMPARE(ups.count(), 0);
    // Nor does anything repeat afterwards.
    QVERIFY(!ups.wait(600));
}

void TestTRzSpinButtons::movingOffPausesAndMovingBackResumes()
{
    TRzSpinButtons buttons;
    buttons.resize(ButtonsSize);
    StepClock steps(buttons);
    const QRect face = buttons.downRect();
    const QPoint down = face.center();
    // Same x as the down button but at the up button's height: off the pressed face, still inside
    // the widget.
    const QPoint off(down.x(), buttons.upRect().center().y());
    // Taken before any press, so it shows the face raised.
    const QImage raised = snapshot(buttons, face);

    steps.start();
    QTest::mousePress(&buttons, Qt::LeftButton, {}, down);
    const QImage pressed = snapshot(buttons, face);
    QVERIFY(pressed != raised);

    // Off the button: drawn raised, and the repeats due at 400, 500 and
    // 600 ms do not come.
    QTest::mouseMove(&buttons, off);
    QCOMPARE(snapshot(buttons, face), raised);
    QSignalSpy downs(&buttons, &TRzSpinButtons::downLeftClick);
    // The move came right after the press, so 650 ms spans the repeats that would have been due at
    // 400, 500 and 600 ms.
    QVERIFY(!downs.wait(650));

    // Back on it: pressed again, and the repeats go on at their beat.
    QTest::mouseMove(&buttons, down);
    // Time of moving back, from which the resumed repeats are measured.
    const qint64 back = steps.elapsed();
    QCOMPARE(snapshot(buttons, face), pressed);
    QTRY_COMPARE_WITH_TIMEOUT(steps.downs.size(), 2, 1000);
    // The first step after moving back comes within one repeat delay plus slack, not after the 400
    // ms initial delay.
    QVERIFY2(steps.downs.at(0) - back <= 100 + Tolerance,
        qPrintable(QString::number(steps.downs.at(0) - back)));
    QVERIFY(qAbs(steps.downs.at(1) - steps.downs.at(0) - 100) <= Tolerance);
    QTest::mouseRelease(&buttons, Qt::LeftButton, {}, down);
    // After the release on the face, it is drawn raised again.
    QCOMPARE(snapshot(buttons, face), raised);
    QVERIFY(steps.ups.isEmpty());
}

void TestTRzSpinButtons::clicks_data()
{
    QTest::addColumn<Qt::MouseButton>("button");
    QTest::addColumn<bool>("doubleClick");
    QTest::addColumn<QPoint>("pos");
    QTest::addColumn<int>("ups");
    QTest::addColumn<int>("downs");

    // Points inside the up half, inside the down half, and on the row between them.
    const QPoint up(8, 6);
    const QPoint down(8, 22);
    const QPoint seam(8, 14);
    QTest::newRow("click up") << Qt::LeftButton << false << up << 1 << 0;
    QTest::newRow("click down") << Qt::LeftButton << false << down << 0 << 1;
    // Qt delivers a double click as a press, a release, a double-click event and a release; each
    // click must still step once.
    QTest::newRow("double click down steps twice") << Qt::LeftButton << true << down << 0 << 2;
    QTest::newRow("double click up steps twice") << Qt::LeftButton << true << up << 2 << 0;
    // Only the left button steps.
    QTest::newRow("right click") << Qt::RightButton << false << up << 0 << 0;
    QTest::newRow("right double click") << Qt::RightButton << true << down << 0 << 0;
    QTest::newRow("middle click") << Qt::MiddleButton << false << up << 0 << 0;
    QTest::newRow("click on the seam between the buttons")
        << Qt::LeftButton << false << seam << 0 << 0;
}

void TestTRzSpinButtons::clicks()
{
    QFETCH(Qt::MouseButton, button);
    QFETCH(bool, doubleClick);
    QFETCH(QPoint, pos);
    QFETCH(int, ups);
    QFETCH(int, downs);

    // Through the window, as a real click comes, so that Qt itself turns
    // the second press of a double click into a double-click event.
    QWidget window;
    // Owned by the window, which deletes it.
    auto *buttons = new TRzSpinButtons(&window);
    buttons->setGeometry(QRect(QPoint(10, 10), ButtonsSize));
    window.resize(60, 60);
    window.show();
    // Events sent to the window handle are only delivered once the window is exposed.
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QSignalSpy upSpy(buttons, &TRzSpinButtons::upRightClick);
    QSignalSpy downSpy(buttons, &TRzSpinButtons::downLeftClick);

    // The events go to the window, so the point on the buttons is mapped to window coordinates.
    const QPoint at = buttons->mapTo(&window, pos);
    if (doubleClick)
        QTest::mouseDClick(window.windowHandle(), button, {}, at);
    else
        QTest::mouseClick(window.windowHandle(), button, {}, at);
    QCOMPARE(upSpy.count(), ups);
    QCOMPARE(downSpy.count(), downs);
}

void TestTRzSpinButtons::keys_data()
{
    QTest::addColumn<Qt::Key>("key");
    QTest::addColumn<int>("autoRepeats");
    QTest::addColumn<int>("ups");
    QTest::addColumn<int>("downs");

    QTest::newRow("Up") << Qt::Key_Up << 0 << 1 << 0;
    QTest::newRow("Space") << Qt::Key_Space << 0 << 1 << 0;
    QTest::newRow("Down") << Qt::Key_Down << 0 << 0 << 1;
    // A held key gives a first press plus its auto-repeat presses, each one a step: 3 auto-repeats
    // give 4 steps.
    QTest::newRow("Up held, 3 auto-repeats") << Qt::Key_Up << 3 << 4 << 0;
    QTest::newRow("Space held, 2 auto-repeats") << Qt::Key_Space << 2 << 3 << 0;
    QTest::newRow("Down held, 4 auto-repeats") << Qt::Key_Down << 4 << 0 << 5;
    // Left and Right step nothing.
    QTest::newRow("Left") << Qt::Key_Left << 0 << 0 << 0;
    QTest::newRow("Right") << Qt::Key_Right << 0 << 0 << 0;
}

void TestTRzSpinButtons::keys()
{
    QFETCH(Qt::Key, key);
    QFETCH(int, autoRepeats);
    QFETCH(int, ups);
    QFETCH(int, downs);

    QWidget window;
    auto *before = new QPushButton(&window);
    auto *buttons = new TRzSpinButtons(&window);
    buttons->setGeometry(QRect(QPoint(40, 0), ButtonsSize));
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // Focus goes elsewhere first; setFocus then gives it to the buttons despite the NoFocus
    // policy.
    before->setFocus();
    buttons->setFocus();
    QVERIFY(buttons->hasFocus());
    QSignalSpy upSpy(buttons, &TRzSpinButtons::upRightClick);
    QSignalSpy downSpy(buttons, &TRzSpinButtons::downLeftClick);

    // Space carries its text, as a real key press does; the arrow keys carry none.
    const QString text = key == Qt::Key_Space ? QStringLiteral(" ") : QString();
    for (int i = 0; i <= autoRepeats; ++i) {
        // The last argument marks every press after the first as an auto-repeat.
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text, i > 0);
        // Sent to whichever widget has focus, as the application would deliver it.
        QApplication::sendEvent(QApplication::focusWidget(), &press);
        // Claimed, so that the window does not move the focus on.
        QVERIFY(press.isAccepted());
    }
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QApplication::sendEvent(QApplication::focusWidget(), &release);

    QCOMPARE(upSpy.count(), ups);
    QCOMPARE(downSpy.count(), downs);
    // No key moved the focus away from the buttons.
    QVERIFY(buttons->hasFocus());
}

void TestTRzSpinButtons::focusComesOnlyFromSetFocus()
{
    QWidget window;
    auto *first = new QPushButton(QStringLiteral("first"), &window);
    auto *buttons = new TRzSpinButtons(&window);
    auto *last = new QPushButton(QStringLiteral("last"), &window);
    first->setGeometry(0, 0, 40, 20);
    buttons->setGeometry(QRect(QPoint(50, 0), ButtonsSize));
    last->setGeometry(80, 0, 40, 20);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    first->setFocus();
    // Tab from the first button skips the spin buttons and lands on the last; Backtab goes back
    // past them to the first.
    QTest::keyClick(window.windowHandle(), Qt::Key_Tab);
    QVERIFY(last->hasFocus());
    QTest::keyClick(window.windowHandle(), Qt::Key_Backtab, Qt::ShiftModifier);
    QVERIFY(first->hasFocus());

    // A click leaves the focus where it was.
    QTest::mouseClick(
        window.windowHandle(), Qt::LeftButton, {}, buttons->geometry().topLeft() + QPoint(8, 6));
    QVERIFY(first->hasFocus());

    // Given the focus, the up button shows a focus rectangle.
    const QImage upWithout = snapshot(*buttons, buttons->upRect());
    const QImage downWithout = snapshot(*buttons, buttons->downRect());
    buttons->setFocus();
    QVERIFY(buttons->hasFocus());
    // Only the up face changes when the buttons have focus; the down face looks as it did.
    QVERIFY(snapshot(*buttons, buttons->upRect()) != upWithout);
    QCOMPARE(snapshot(*buttons, buttons->downRect()), downWithout);
}

QTEST_MAIN(TestTRzSpinButtons)
#include "tst_trzspinbuttons.moc"
