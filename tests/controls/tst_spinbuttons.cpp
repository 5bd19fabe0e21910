/*
 * Tests SpinButtons, a pair of up and down buttons, for layout, hold-to-repeat timing, mouse and
 * keyboard stepping, and focus. Repeat timing follows the test's ManualClock. Steps arrive only
 * when m_clock is advanced, and nextDue() returning -1 shows nothing is scheduled, so delays are
 * checked to the millisecond without real waiting. StepLog records the clock time of each
 * upClicked and downClicked, and snapshots of each button's rectangle show the raised, pressed and
 * focused looks. Click tests go through a shown window so Qt forms double clicks itself, and key
 * tests send events to the application's focus widget.
 */
#include "controls/spinbuttons.h"
#include "support/manualclock.h"
#include "support/testsuite.h"

#include <QKeyEvent>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

namespace SpinButtonsTests {

namespace {

// 17 x 29 splits into two 14-row buttons with one seam row between them: 14 + 1 + 14 = 29.
constexpr QSize ButtonsSize { 17, 29 };

// Records when each step comes, in milliseconds of `clock` from the log's making.
class StepLog : public QObject
{
public:
    // The clock is held by reference and must outlive the log. The tests pass m_clock, a member of
    // the test object, and times are measured from the clock's reading here.
    StepLog(SpinButtons &buttons, const ManualClock &clock)
        : m_clock(clock)
        , m_start(clock.now())
    {
        connect(&buttons, &SpinButtons::upClicked, this, [this] { ups.append(elapsed()); });
        connect(&buttons, &SpinButtons::downClicked, this, [this] { downs.append(elapsed()); });
    }
    // For example, a log made at 1000 that sees a step at 1400 records 400.
    qint64 elapsed() const { return m_clock.now() - m_start; }

    QList<qint64> ups;
    QList<qint64> downs;

private:
    const ManualClock &m_clock;
    const qint64 m_start;
};

QImage snapshot(SpinButtons &buttons, const QRect &area)
{
    return buttons.grab(area).toImage();
}

} // namespace

class TestSpinButtons : public QObject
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

private:
    ManualClock m_clock;
};

void TestSpinButtons::geometryAndDefaults()
{
    SpinButtons buttons;
    buttons.resize(ButtonsSize);
    QCOMPARE(buttons.sizeHint(), ButtonsSize);
    // Row 14 belongs to neither rectangle.
    QCOMPARE(buttons.upRect(), QRect(0, 0, 17, 14));
    QCOMPARE(buttons.downRect(), QRect(0, 15, 17, 14));
    // When a button is held, the first repeat comes after 400 ms and the rest follow every 100 ms.
    QCOMPARE(buttons.initialDelay(), 400);
    QCOMPARE(buttons.delay(), 100);
    // NoFocus keeps the control out of the Tab chain and stops clicks from taking focus.
    QCOMPARE(buttons.focusPolicy(), Qt::NoFocus);
}

void TestSpinButtons::holdRepeatsAfterTheInitialDelay()
{
    SpinButtons buttons;
    buttons.resize(ButtonsSize);
    StepLog steps(buttons, m_clock);
    const QPoint up = buttons.upRect().center();

    // The press itself steps nothing; steps come from the repeats and the release.
    QTest::mousePress(&buttons, Qt::LeftButton, {}, up);
    QVERIFY(steps.ups.isEmpty());
    // At 399 ms the initial delay has not yet run out.
    m_clock.advance(399);
    QVERIFY(steps.ups.isEmpty());
    m_clock.advance(1);
    QCOMPARE(steps.ups, QList<qint64> { 400 });
    // Then one every 100 ms: four in all after 750 ms.
    m_clock.advance(350);
    // The release comes at 750 ms, between beats.
    QTest::mouseRelease(&buttons, Qt::LeftButton, {}, up);

    // 400 ms to the first repeat, 100 ms between the others, and one more
    // on release.
    QCOMPARE(steps.ups, (QList<qint64> { 400, 500, 600, 700, 750 }));
    QVERIFY(steps.downs.isEmpty());

    // The release stopped the repeats.
    QCOMPARE(m_clock.nextDue(), -1);
    // Advancing past where the next beats would have fallen shows that no late repeat comes.
    m_clock.advance(300);
    QCOMPARE(steps.ups.size(), 5);
}

void TestSpinButtons::releaseOutsideSignalsNothing()
{
    SpinButtons buttons;
    buttons.resize(ButtonsSize);
    QSignalSpy ups(&buttons, &SpinButtons::upClicked);
    // The point is 20 pixels right of the control, level with the up button: x = 17 + 20 = 37.
    const QPoint outside(buttons.width() + 20, buttons.upRect().center().y());

    QTest::mousePress(&buttons, Qt::LeftButton, {}, buttons.upRect().center());
    QTest::mouseMove(&buttons, outside);
    QTest::mouseRelease(&buttons, Qt::LeftButton, {}, outside);
    QCOMPARE(ups.count(), 0);
    // Nor does anything repeat afterwards.
    QCOMPARE(m_clock.nextDue(), -1);
    // 600 ms is longer than the 400 ms initial delay, so a leftover repeat would have fired.
    m_clock.advance(600);
    QCOMPARE(ups.count(), 0);
}

void TestSpinButtons::movingOffPausesAndMovingBackResumes()
{
    SpinButtons buttons;
    buttons.resize(ButtonsSize);
    StepLog steps(buttons, m_clock);
    const QRect face = buttons.downRect();
    const QPoint down = face.center();
    // Same column as the down button but over the up button. Moving here must not press up either,
    // since ups stays empty at the end.
    const QPoint off(down.x(), buttons.upRect().center().y());
    const QImage raised = snapshot(buttons, face);

    QTest::mousePress(&buttons, Qt::LeftButton, {}, down);
    const QImage pressed = snapshot(buttons, face);
    // The pressed look must differ, or the later image comparisons could not tell the two states
    // apart.
    QVERIFY(pressed != raised);

    // Off the button: drawn raised, and the repeats due at 400, 500 and
    // 600 ms do not come.
    m_clock.advance(10);
    QTest::mouseMove(&buttons, off);
    QCOMPARE(snapshot(buttons, face), raised);
    // 640 more brings the clock to 650 ms.
    m_clock.advance(640);
    QVERIFY(steps.downs.isEmpty());

    // Back on it at 650 ms: pressed again, and the repeats go on at their
    // beat, at 700 and 800 ms; the release at 820 ms steps once more.
    QTest::mouseMove(&buttons, down);
    QCOMPARE(snapshot(buttons, face), pressed);
    // From 650 to 820 ms, the beats at 700 and 800 fall inside. They are counted from the press,
    // not from the move back.
    m_clock.advance(170);
    QCOMPARE(steps.downs, (QList<qint64> { 700, 800 }));
    QTest::mouseRelease(&buttons, Qt::LeftButton, {}, down);
    QCOMPARE(steps.downs, (QList<qint64> { 700, 800, 820 }));
    QCOMPARE(snapshot(buttons, face), raised);
    QVERIFY(steps.ups.isEmpty());
}

void TestSpinButtons::clicks_data()
{
    QTest::addColumn<Qt::MouseButton>("button");
    QTest::addColumn<bool>("doubleClick");
    QTest::addColumn<QPoint>("pos");
    QTest::addColumn<int>("ups");
    QTest::addColumn<int>("downs");

    // Points are in the control's own coordinates: y 6 is in the up rows 0-13, y 22 is in the down
    // rows 15-28, and y 14 is the seam.
    const QPoint up(8, 6);
    const QPoint down(8, 22);
    const QPoint seam(8, 14);
    QTest::newRow("click up") << Qt::LeftButton << false << up << 1 << 0;
    QTest::newRow("click down") << Qt::LeftButton << false << down << 0 << 1;
    // Two steps: the second press of a double click must step just as the first did.
    QTest::newRow("double click down steps twice") << Qt::LeftButton << true << down << 0 << 2;
    QTest::newRow("double click up steps twice") << Qt::LeftButton << true << up << 2 << 0;
    // Only the left button steps.
    QTest::newRow("right click") << Qt::RightButton << false << up << 0 << 0;
    QTest::newRow("right double click") << Qt::RightButton << true << down << 0 << 0;
    QTest::newRow("middle click") << Qt::MiddleButton << false << up << 0 << 0;
    QTest::newRow("click on the seam between the buttons")
        << Qt::LeftButton << false << seam << 0 << 0;
}

void TestSpinButtons::clicks()
{
    QFETCH(Qt::MouseButton, button);
    QFETCH(bool, doubleClick);
    QFETCH(QPoint, pos);
    QFETCH(int, ups);
    QFETCH(int, downs);

    // Through the window, as a real click comes, so that Qt itself turns
    // the second press of a double click into a double-click event.
    QWidget window;
    // The window owns the control and deletes it.
    auto *buttons = new SpinButtons(&window);
    buttons->setGeometry(QRect(QPoint(10, 10), ButtonsSize));
    window.resize(60, 60);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QSignalSpy upSpy(buttons, &SpinButtons::upClicked);
    QSignalSpy downSpy(buttons, &SpinButtons::downClicked);

    // Maps the control-relative point into the window: with the control at (10, 10), (8, 6)
    // becomes (18, 16).
    const QPoint at = buttons->mapTo(&window, pos);
    if (doubleClick)
        QTest::mouseDClick(window.windowHandle(), button, {}, at);
    else
        QTest::mouseClick(window.windowHandle(), button, {}, at);
    QCOMPARE(upSpy.count(), ups);
    QCOMPARE(downSpy.count(), downs);
}

void TestSpinButtons::keys_data()
{
    QTest::addColumn<Qt::Key>("key");
    QTest::addColumn<int>("autoRepeats");
    QTest::addColumn<int>("ups");
    QTest::addColumn<int>("downs");

    QTest::newRow("Up") << Qt::Key_Up << 0 << 1 << 0;
    QTest::newRow("Space") << Qt::Key_Space << 0 << 1 << 0;
    QTest::newRow("Down") << Qt::Key_Down << 0 << 0 << 1;
    // One press plus 3 auto-repeat presses gives 4 steps; the release adds none.
    QTest::newRow("Up held, 3 auto-repeats") << Qt::Key_Up << 3 << 4 << 0;
    QTest::newRow("Space held, 2 auto-repeats") << Qt::Key_Space << 2 << 3 << 0;
    QTest::newRow("Down held, 4 auto-repeats") << Qt::Key_Down << 4 << 0 << 5;
    // Left and Right step nothing, yet their presses must still come back accepted.
    QTest::newRow("Left") << Qt::Key_Left << 0 << 0 << 0;
    QTest::newRow("Right") << Qt::Key_Right << 0 << 0 << 0;
}

void TestSpinButtons::keys()
{
    QFETCH(Qt::Key, key);
    QFETCH(int, autoRepeats);
    QFETCH(int, ups);
    QFETCH(int, downs);

    QWidget window;
    // Focus starts on this button, then setFocus moves it to the spin buttons despite their
    // NoFocus policy.
    auto *before = new QPushButton(&window);
    auto *buttons = new SpinButtons(&window);
    buttons->setGeometry(QRect(QPoint(40, 0), ButtonsSize));
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    before->setFocus();
    buttons->setFocus();
    QVERIFY(buttons->hasFocus());
    QSignalSpy upSpy(buttons, &SpinButtons::upClicked);
    QSignalSpy downSpy(buttons, &SpinButtons::downClicked);

    // Space carries its text, as a real key event does; the arrows carry none.
    const QString text = key == Qt::Key_Space ? QStringLiteral(" ") : QString();
    for (int i = 0; i <= autoRepeats; ++i) {
        // Every press after the first is flagged as auto-repeat, like a key being held.
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text, i > 0);
        // Each event goes to whatever has focus, so if the focus moved, later presses would land
        // elsewhere.
        QApplication::sendEvent(QApplication::focusWidget(), &press);
        // Claimed, so that the window does not move the focus on.
        QVERIFY(press.isAccepted());
    }
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QApplication::sendEvent(QApplication::focusWidget(), &release);

    QCOMPARE(upSpy.count(), ups);
    QCOMPARE(downSpy.count(), downs);
    // The focus must still be on the control after all the keys.
    QVERIFY(buttons->hasFocus());
}

void TestSpinButtons::focusComesOnlyFromSetFocus()
{
    QWidget window;
    auto *first = new QPushButton(QStringLiteral("first"), &window);
    auto *buttons = new SpinButtons(&window);
    auto *last = new QPushButton(QStringLiteral("last"), &window);
    first->setGeometry(0, 0, 40, 20);
    buttons->setGeometry(QRect(QPoint(50, 0), ButtonsSize));
    last->setGeometry(80, 0, 40, 20);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    first->setFocus();
    // Tab from first skips the NoFocus control and lands on last; Backtab returns to first.
    QTest::keyClick(window.windowHandle(), Qt::Key_Tab);
    QVERIFY(last->hasFocus());
    QTest::keyClick(window.windowHandle(), Qt::Key_Backtab, Qt::ShiftModifier);
    QVERIFY(first->hasFocus());

    // A click leaves the focus where it was.
    QTest::mouseClick(
        window.windowHandle(), Qt::LeftButton, {}, buttons->geometry().topLeft() + QPoint(8, 6));
    // The click hit the up button, at (8, 6) inside the control, yet the focus stayed on first.
    QVERIFY(first->hasFocus());

    // Given the focus, the up button shows a focus rectangle.
    const QImage upWithout = snapshot(*buttons, buttons->upRect());
    const QImage downWithout = snapshot(*buttons, buttons->downRect());
    buttons->setFocus();
    QVERIFY(buttons->hasFocus());
    // Only the up button's image changes when the control has focus.
    QVERIFY(snapshot(*buttons, buttons->upRect()) != upWithout);
    QCOMPARE(snapshot(*buttons, buttons->downRect()), downWithout);
}

TOLLVANE_TEST_MAIN(TestSpinButtons);
} // namespace SpinButtonsTests

#include "tst_spinbuttons.moc"
