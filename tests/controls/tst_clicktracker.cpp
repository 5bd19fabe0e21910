/*
 * Checks that the label and the image each emit clicked() as many times as a table of mouse
 * gestures expects, with both controls sharing one test body. clicks_data crosses the two control
 * kinds with six gestures, giving twelve rows. For each row, clicks builds a fresh ClickHost,
 * shows only the chosen control and waits for the window to be exposed. It then sends the
 * gesture's presses, moves and releases to the window, either at the box centre or at a point
 * outside the box. A signal spy, connected before any event is sent, counts the clicked()
 * emissions.
 */
#include "controls/picture.h"
#include "controls/textlabel.h"
#include "support/testsuite.h"

#include <QSignalSpy>
#include <QTest>
#include <QWindow>

namespace ClickTrackerTests {

// Clicks on the two clickable controls, delivered through the window as a
// user's would be, so Qt turns a quick second press into a double click.
class TestClickTracker : public QObject
{
    Q_OBJECT

public:
    enum class Kind { Label, Image };
    // Q_ENUM registers the enum with the meta-object system, which lets it serve as the type of a
    // QTest data column.
    Q_ENUM(Kind)
    enum class Gesture {
        Click,
        ReleaseOutside,
        PressOutsideReleaseInside,
        DoubleClick,
        TwoClicks,
        RightClick
    };
    Q_ENUM(Gesture)

private Q_SLOTS:
    void clicks_data();
    void clicks();
};

namespace {
constexpr QRect TargetBox { 20, 20, 60, 40 };
// Inside the 200 by 120 window but clear of the box, so presses and releases here miss the target.
constexpr QPoint Outside { 150, 100 };

// A window holding one label and one image in the same box; a test shows one of them.
struct ClickHost
{
    QWidget window;
    TextLabel label { QStringLiteral("Visit"), &window };
    Picture image { &window };

    ClickHost()
    {
        window.resize(200, 120);
        label.setAutoSize(false);
        label.setGeometry(TargetBox);
        QPixmap picture(TargetBox.size());
        picture.fill(Qt::white);
        image.setPicture(picture);
        image.move(TargetBox.topLeft());
    }

    QWidget *show(TestClickTracker::Kind kind)
    {
        // The control not chosen is hidden so it cannot take the events aimed at the box both
        // share.
        QWidget *target = &label;
        if (kind == TestClickTracker::Kind::Label)
            image.hide();
        else {
            label.hide();
            target = &image;
        }
        window.show();
        return target;
    }
};
} // namespace

void TestClickTracker::clicks_data()
{
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<Gesture>("gesture");
    QTest::addColumn<int>("clicks");

    struct Row
    {
        const char *name;
        Gesture gesture;
        int clicks;
    };
    const Row rows[] = {
        { "left press and release inside", Gesture::Click, 1 },
        { "left press inside, release outside", Gesture::ReleaseOutside, 0 },
        { "left press outside, release inside", Gesture::PressOutsideReleaseInside, 0 },
        { "double click counts once", Gesture::DoubleClick, 1 },
        { "two separate clicks", Gesture::TwoClicks, 2 },
        { "right button", Gesture::RightClick, 0 },
    };
    for (Kind kind : { Kind::Label, Kind::Image }) {
        const char *kindName = kind == Kind::Label ? "label" : "image";
        // Row names carry the kind as a prefix, e.g. "image: right button", so a failure shows
        // which control it came from.
        for (const Row &row : rows)
            QTest::addRow("%s: %s", kindName, row.name) << kind << row.gesture << row.clicks;
    }
}

void TestClickTracker::clicks()
{
    QFETCH(Kind, kind);
    QFETCH(Gesture, gesture);
    QFETCH(int, clicks);

    ClickHost host;
    QWidget *target = host.show(kind);
    QVERIFY(QTest::qWaitForWindowExposed(&host.window));
    QWindow *window = host.window.windowHandle();
    // TargetBox.center() is (49, 39), the integer middle of x 20..79 and y 20..59.
    const QPoint inside = TargetBox.center();
    // The string-based SIGNAL form is resolved at run time against the actual object, so it works
    // through a plain QWidget pointer for either control type.
    QSignalSpy spy(target, SIGNAL(clicked()));

    switch (gesture) {
    case Gesture::Click:
        QTest::mouseClick(window, Qt::LeftButton, {}, inside);
        break;
    case Gesture::ReleaseOutside:
        QTest::mousePress(window, Qt::LeftButton, {}, inside);
        // Moving before releasing follows the pointer as a real drag would, so the release lands
        // outside the box although the press began inside it.
        QTest::mouseMove(window, Outside);
        QTest::mouseRelease(window, Qt::LeftButton, {}, Outside);
        break;
    case Gesture::PressOutsideReleaseInside:
        QTest::mousePress(window, Qt::LeftButton, {}, Outside);
        QTest::mouseMove(window, inside);
        QTest::mouseRelease(window, Qt::LeftButton, {}, inside);
        break;
    case Gesture::DoubleClick:
        QTest::mouseDClick(window, Qt::LeftButton, {}, inside);
        break;
    case Gesture::TwoClicks:
        QTest::mouseClick(window, Qt::LeftButton, {}, inside);
        QTest::mouseClick(window, Qt::LeftButton, {}, inside);
        break;
    case Gesture::RightClick:
        QTest::mouseClick(window, Qt::RightButton, {}, inside);
        break;
    }
    QCOMPARE(spy.count(), clicks);
}

TOLLVANE_TEST_MAIN(TestClickTracker);
} // namespace ClickTrackerTests

#include "tst_clicktracker.moc"
