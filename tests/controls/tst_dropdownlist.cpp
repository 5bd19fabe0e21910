/*
 * Checks DropDownList, a non-editable combo box with type-ahead search over its items: here the
 * fifty US states, preceded by NON-US. Typed characters build up a search text that is matched
 * against the start of each item, ignoring case and always searching from the top of the list. A
 * character that matches nothing is dropped and emits searchFailed, while navigation keys and a
 * pause of the reset interval forget the search. Pauses run on the member ManualClock, which is
 * Clock::current() while the test object lives, so the tests move time exactly instead of
 * sleeping. Further tests cover the keys that open the list, searching inside the open list,
 * Escape, and the list's colours and row sizes.
 */
#include "controls/dropdownlist.h"
#include "support/manualclock.h"
#include "support/testsuite.h"

#include <QAbstractItemView>
#include <QSignalSpy>
#include <QTest>

namespace DropDownListTests {

using namespace Qt::StringLiterals;

namespace {

// Index 0 is NON-US and the states follow in alphabetical order, so Nebraska is 27, New Hampshire
// 29, New Jersey 30, New York 32, Texas 43, Wisconsin 49 and Wyoming 50, 51 items in all.
const QStringList States {
    u"NON-US"_s,
    u"Alabama"_s,
    u"Alaska"_s,
    u"Arizona"_s,
    u"Arkansas"_s,
    u"California"_s,
    u"Colorado"_s,
    u"Connecticut"_s,
    u"Delaware"_s,
    u"Florida"_s,
    u"Georgia"_s,
    u"Hawaii"_s,
    u"Idaho"_s,
    u"Illinois"_s,
    u"Indiana"_s,
    u"Iowa"_s,
    u"Kansas"_s,
    u"Kentucky"_s,
    u"Louisiana"_s,
    u"Maine"_s,
    u"Maryland"_s,
    u"Massachusetts"_s,
    u"Michigan"_s,
    u"Minnesota"_s,
    u"Mississippi"_s,
    u"Missouri"_s,
    u"Montana"_s,
    u"Nebraska"_s,
    u"Nevada"_s,
    u"New Hampshire"_s,
    u"New Jersey"_s,
    u"New Mexico"_s,
    u"New York"_s,
    u"North Carolina"_s,
    u"North Dakota"_s,
    u"Ohio"_s,
    u"Oklahoma"_s,
    u"Oregon"_s,
    u"Pennsylvania"_s,
    u"Rhode Island"_s,
    u"South Carolina"_s,
    u"South Dakota"_s,
    u"Tennessee"_s,
    u"Texas"_s,
    u"Utah"_s,
    u"Vermont"_s,
    u"Virginia"_s,
    u"Washington"_s,
    u"West Virginia"_s,
    u"Wisconsin"_s,
    u"Wyoming"_s,
};

// In milliseconds, and the value startsWithNothingSelected expects from searchResetInterval().
constexpr int ResetInterval = 1500;

// Script steps other than text to type.
const QString Pause = u"<pause>"_s; // exactly the reset interval
const QString ShortGap = u"<gap>"_s; // a millisecond short of the reset interval
const QString Down = u"<Down>"_s;
const QString Home = u"<Home>"_s;
const QString PageDown = u"<PageDown>"_s;
const QString AltN = u"<Alt+N>"_s;
const QString CtrlN = u"<Ctrl+N>"_s;

} // namespace

class TestDropDownList : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void startsWithNothingSelected();
    void typeAhead_data();
    void typeAhead();
    void pauseForgetsTheSearchOnTime();
    void navigationKeysMoveTheSelection_data();
    void navigationKeysMoveTheSelection();
    void openingKeys_data();
    void openingKeys();
    void typingInTheOpenListMovesTheHighlight();
    void escapeClosesOnlyTheList();
    void listLook();

private:
    // As a ManualClock it is the current clock while the test object lives, so the combo in every
    // test uses it and time moves only when a test advances it; time carries over from test to
    // test, and the tests only ever advance it relative to the current time.
    ManualClock m_clock;
};

void TestDropDownList::startsWithNothingSelected()
{
    DropDownList combo;
    QVERIFY(!combo.isEditable());
    combo.addItems(States);
    QCOMPARE(combo.count(), 51);
    // A plain QComboBox would select the first item it is given; here the index must stay -1 after
    // the items are added.
    QCOMPARE(combo.currentIndex(), -1);
    QCOMPARE(combo.currentText(), QString());
    QCOMPARE(combo.searchResetInterval(), ResetInterval);
}

void TestDropDownList::typeAhead_data()
{
    QTest::addColumn<QStringList>("script");
    QTest::addColumn<QString>("selected");
    QTest::addColumn<QString>("search");
    QTest::addColumn<int>("beeps");

    // Each row runs a script of steps, then checks the selected text, the search text left over
    // and the number of searchFailed signals.
    QTest::newRow("n finds the first N from the top")
        << QStringList { u"n"_s } << u"NON-US"_s << u"n"_s << 0;
    QTest::newRow("new") << QStringList { u"new"_s } << u"New Hampshire"_s << u"new"_s << 0;
    QTest::newRow("space is a search character")
        << QStringList { u"new y"_s } << u"New York"_s << u"new y"_s << 0;
    QTest::newRow("capitals match too")
        << QStringList { u"NEW J"_s } << u"New Jersey"_s << u"NEW J"_s << 0;
    QTest::newRow("c") << QStringList { u"c"_s } << u"California"_s << u"c"_s << 0;
    QTest::newRow("mi") << QStringList { u"mi"_s } << u"Michigan"_s << u"mi"_s << 0;
    // "new" selects New Hampshire; z would make "newz", which no item begins with, so z is
    // dropped, the selection stays and one failure is signalled.
    QTest::newRow("unmatched z is dropped with a beep")
        << QStringList { u"newz"_s } << u"New Hampshire"_s << u"new"_s << 1;
    // After the dropped z, " m" continues from "new" to "new m" and reaches New Mexico at index
    // 31.
    QTest::newRow("dropped character does not end the search")
        << QStringList { u"newz m"_s } << u"New Mexico"_s << u"new m"_s << 1;
    QTest::newRow("unmatched first character leaves nothing selected")
        << QStringList { u"q"_s } << QString() << QString() << 1;
    // No item begins with a space, so even a lone space counts as a failed search rather than
    // being ignored.
    QTest::newRow("leading space matches nothing")
        << QStringList { u" "_s } << QString() << QString() << 1;
    QTest::newRow("Alt+letter is no search character")
        << QStringList { AltN } << QString() << QString() << 0;
    QTest::newRow("Ctrl+letter is no search character")
        << QStringList { u"a"_s, CtrlN } << u"Alabama"_s << u"a"_s << 0;
    // After a full pause, "n" starts over and finds NON-US at the top, not the next N after New
    // Hampshire.
    QTest::newRow("pause starts a new search")
        << QStringList { u"new"_s, Pause, u"n"_s } << u"NON-US"_s << u"n"_s << 0;
    // 1499 ms after "n" the search is still live, so "ew" extends it to "new".
    QTest::newRow("shorter gap keeps the search")
        << QStringList { u"n"_s, ShortGap, u"ew"_s } << u"New Hampshire"_s << u"new"_s << 0;
    // Down moves from New Hampshire (29) to New Jersey (30) and leaves an empty search text.
    QTest::newRow("arrow key moves and starts a new search")
        << QStringList { u"new"_s, Down } << u"New Jersey"_s << QString() << 0;
    QTest::newRow("typing after an arrow key searches from scratch")
        << QStringList { u"new"_s, Down, u"n"_s } << u"NON-US"_s << u"n"_s << 0;
    QTest::newRow("Home starts a new search")
        << QStringList { u"new"_s, Home, u"a"_s } << u"Alabama"_s << u"a"_s << 0;
    // "wis" selects Wisconsin (49), Page Down stops at Wyoming (50), and the fresh "o" then finds
    // Ohio.
    QTest::newRow("Page Down starts a new search")
        << QStringList { u"wis"_s, PageDown, u"o"_s } << u"Ohio"_s << u"o"_s << 0;
}

void TestDropDownList::typeAhead()
{
    QFETCH(QStringList, script);
    QFETCH(QString, selected);
    QFETCH(QString, search);
    QFETCH(int, beeps);

    DropDownList combo;
    combo.addItems(States);
    QSignalSpy failed(&combo, &DropDownList::searchFailed);

    // Each step is compared against the marker strings first; any other step is typed character by
    // character.
    for (const QString &step : script) {
        if (step == Pause)
            m_clock.advance(ResetInterval);
        else if (step == ShortGap)
            m_clock.advance(ResetInterval - 1);
        else if (step == Down)
            QTest::keyClick(&combo, Qt::Key_Down);
        else if (step == Home)
            QTest::keyClick(&combo, Qt::Key_Home);
        else if (step == PageDown)
            QTest::keyClick(&combo, Qt::Key_PageDown);
        else if (step == AltN)
            QTest::keyClick(&combo, Qt::Key_N, Qt::AltModifier);
        else if (step == CtrlN)
            QTest::keyClick(&combo, Qt::Key_N, Qt::ControlModifier);
        else
            QTest::keyClicks(&combo, step);
    }
    QCOMPARE(combo.currentText(), selected);
    QCOMPARE(combo.searchText(), search);
    QCOMPARE(failed.count(), beeps);
    // Searching and failing never open the list, whatever the script.
    QVERIFY(!combo.isDroppedDown());
}

void TestDropDownList::pauseForgetsTheSearchOnTime()
{
    DropDownList combo;
    combo.addItems(States);
    // "ne" selects Nebraska, the first item beginning with those letters.
    QTest::keyClicks(&combo, u"ne"_s);
    m_clock.advance(1000);
    QTest::keyClicks(&combo, u"z"_s); // a dropped character counts as typing too
    QCOMPARE(combo.searchText(), u"ne"_s);

    // Forgotten exactly the reset interval after the last key, not before.
    m_clock.advance(ResetInterval - 1);
    // 1000 + 1499 ms have passed since "ne", more than the interval, so the search survives only
    // because the dropped z restarted the countdown.
    QCOMPARE(combo.searchText(), u"ne"_s);
    m_clock.advance(1);
    QCOMPARE(combo.searchText(), QString());
    // Forgetting the search clears only the search text; the selection stays where typing left it.
    QCOMPARE(combo.currentText(), u"Nebraska"_s);
}

void TestDropDownList::navigationKeysMoveTheSelection_data()
{
    QTest::addColumn<int>("from");
    QTest::addColumn<Qt::Key>("key");
    QTest::addColumn<int>("to");

    // 50, the index of Wyoming.
    const int last = int(States.size()) - 1;
    const int page = 7; // one short of the eight rows the open list shows
    QTest::newRow("Down from nothing selects the first") << -1 << Qt::Key_Down << 0;
    QTest::newRow("Up from nothing selects the first") << -1 << Qt::Key_Up << 0;
    QTest::newRow("Right from nothing selects the first") << -1 << Qt::Key_Right << 0;
    QTest::newRow("Down") << 10 << Qt::Key_Down << 11;
    QTest::newRow("Right is Down") << 10 << Qt::Key_Right << 11;
    QTest::newRow("Up") << 10 << Qt::Key_Up << 9;
    QTest::newRow("Left is Up") << 10 << Qt::Key_Left << 9;
    QTest::newRow("Up stops at the first") << 0 << Qt::Key_Up << 0;
    QTest::newRow("Right stops at the last") << last << Qt::Key_Right << last;
    QTest::newRow("Home") << 20 << Qt::Key_Home << 0;
    QTest::newRow("End") << 20 << Qt::Key_End << last;
    QTest::newRow("Page Down") << 20 << Qt::Key_PageDown << 20 + page;
    QTest::newRow("Page Up") << 20 << Qt::Key_PageUp << 20 - page;
    // From last - 2 = 48, a Page Down would reach 55, so it stops at 50; from 2, a Page Up would
    // reach -5, so it stops at 0.
    QTest::newRow("Page Down stops at the last") << last - 2 << Qt::Key_PageDown << last;
    QTest::newRow("Page Up stops at the first") << 2 << Qt::Key_PageUp << 0;
}

// On the closed list, with the focus on it, each key moves the selection and
// forgets the search text ("n", the key, then "a": "a" starts afresh).
void TestDropDownList::navigationKeysMoveTheSelection()
{
    QFETCH(int, from);
    QFETCH(Qt::Key, key);
    QFETCH(int, to);

    DropDownList combo;
    combo.addItems(States);
    combo.show();
    QVERIFY(QTest::qWaitForWindowExposed(&combo));
    combo.setFocus();
    // Typing "n" first leaves a search text for the key to forget; it selects NON-US, which the
    // next line overrides.
    QTest::keyClicks(&combo, u"n"_s);
    combo.setCurrentIndex(from);
    QTest::keyClick(&combo, key);
    QVERIFY(!combo.isDroppedDown());
    QCOMPARE(combo.currentIndex(), to);
    // Had the search survived, "a" would make "na", which no item begins with; only a forgotten
    // search lets "a" reach Alabama.
    QTest::keyClicks(&combo, u"a"_s);
    QCOMPARE(combo.currentText(), u"Alabama"_s);
}

void TestDropDownList::openingKeys_data()
{
    QTest::addColumn<Qt::Key>("key");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::addColumn<bool>("opens");

    QTest::newRow("F4") << Qt::Key_F4 << Qt::KeyboardModifiers() << true;
    QTest::newRow("Alt+Down") << Qt::Key_Down << Qt::KeyboardModifiers(Qt::AltModifier) << true;
    QTest::newRow("Space") << Qt::Key_Space << Qt::KeyboardModifiers() << false;
}

void TestDropDownList::openingKeys()
{
    QFETCH(Qt::Key, key);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QFETCH(bool, opens);

    DropDownList combo;
    combo.addItems(States);
    combo.show();
    QVERIFY(QTest::qWaitForWindowExposed(&combo));
    QTest::keyClick(&combo, key, modifiers);
    // showPopup() shows the list before it returns.
    QCOMPARE(combo.isDroppedDown(), opens);
    // Neither opening the list nor the ignored Space selects an item.
    QCOMPARE(combo.currentIndex(), -1);
    combo.hidePopup();
}

void TestDropDownList::typingInTheOpenListMovesTheHighlight()
{
    DropDownList combo;
    combo.addItems(States);
    combo.show();
    QVERIFY(QTest::qWaitForWindowExposed(&combo));
    combo.showPopup();
    QVERIFY(combo.isDroppedDown());
    QSignalSpy failed(&combo, &DropDownList::searchFailed);

    // Keys go to the popup's view, which is where they are delivered while the list is open.
    QTest::keyClicks(combo.view(), u"new y"_s);
    QVERIFY(combo.isDroppedDown());
    // In the open list the search moves the view's highlighted row, read through the view's
    // current index rather than the combo's selection.
    QCOMPARE(combo.view()->currentIndex().data().toString(), u"New York"_s);
    QCOMPARE(combo.searchText(), u"new y"_s);
    QTest::keyClicks(combo.view(), u"z"_s);
    QCOMPARE(failed.count(), 1);
    QCOMPARE(combo.view()->currentIndex().data().toString(), u"New York"_s);
    // The failed z leaves the highlight on New York, and the combo still has nothing selected.
    QCOMPARE(combo.currentIndex(), -1);

    // An arrow moves the highlight and forgets the search; Enter picks.
    QTest::keyClick(combo.view(), Qt::Key_Down);
    QCOMPARE(combo.searchText(), QString());
    // One row below New York (32) is North Carolina (33).
    QCOMPARE(combo.view()->currentIndex().data().toString(), u"North Carolina"_s);
    QTest::keyClick(combo.view(), Qt::Key_Return);
    // QTRY_VERIFY keeps processing events until the check passes, since the popup may close only
    // after the key event returns.
    QTRY_VERIFY(!combo.isDroppedDown());
    QCOMPARE(combo.currentText(), u"North Carolina"_s);
}

void TestDropDownList::escapeClosesOnlyTheList()
{
    DropDownList combo;
    combo.addItems(States);
    combo.setCurrentIndex(States.indexOf(u"Texas"_s));
    combo.show();
    QVERIFY(QTest::qWaitForWindowExposed(&combo));
    combo.showPopup();
    QVERIFY(combo.isDroppedDown());

    // "o" moves the highlight to Ohio, and Escape must discard it rather than commit it.
    QTest::keyClicks(combo.view(), u"o"_s);
    QTest::keyClick(combo.view(), Qt::Key_Escape);
    QTRY_VERIFY(!combo.isDroppedDown());
    QCOMPARE(combo.currentText(), u"Texas"_s);
}

void TestDropDownList::listLook()
{
    DropDownList combo;
    combo.addItems(States);
    combo.resize(135, 21);
    QCOMPARE(combo.maxVisibleItems(), 8);
    // Each row is 13 pixels high, so the eight visible rows need 104.
    QCOMPARE(combo.view()->sizeHintForRow(0), 13);

    // White on black, field and list alike.
    for (const QPalette &colors : { combo.palette(), combo.view()->palette() }) {
        QCOMPARE(colors.color(QPalette::Base), QColor(Qt::black));
        QCOMPARE(colors.color(QPalette::Text), QColor(Qt::white));
    }
    const QImage field = combo.grab().toImage();
    // The pixel 10 pixels in, halfway down; a gray level under 48 shows the field is painted dark,
    // as its black base colour requires.
    QVERIFY(qGray(field.pixel(10, field.height() / 2)) < 48);

    // Dropped down, it shows eight rows of 13 pixels.
    combo.show();
    QVERIFY(QTest::qWaitForWindowExposed(&combo));
    combo.showPopup();
    QVERIFY(combo.isDroppedDown());
    // The open view's viewport fits exactly the eight visible rows, 104 pixels, with no partial
    // row.
    QCOMPARE(combo.view()->viewport()->height(), 8 * 13);
    combo.hidePopup();
}

TOLLVANE_TEST_MAIN(TestDropDownList);
} // namespace DropDownListTests

#include "tst_dropdownlist.moc"
