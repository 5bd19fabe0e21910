#include "platform/application.h"
#include "platform/errorreport.h"
#include "support/testsuite.h"

#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <stdexcept>

namespace ErrorReportTests {

using namespace Qt::StringLiterals;

namespace {
// A widget whose key handler holds the mouse capture, changes a counter and
// then fails. (Key events are used because Qt's mouse dispatch keeps copies
// of the event on its stack that an exception passing through cannot free.)
class FailingWidget : public QWidget
{
public:
    int presses = 0;

protected:
    void keyPressEvent(QKeyEvent *) override
    {
        grabMouse();
        ++presses;
        throw std::runtime_error("Disk not ready");
    }
};

struct SeenBox
{
    QString title;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    int buttons = 0;
    bool seen = false;
};

// Closes the next modal message box with its OK button and remembers it.
void answerNextBox(SeenBox &seen)
{
    QTimer::singleShot(0, qApp, [&seen] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box) {
            answerNextBox(seen);
            return;
        }
        seen = { box->windowTitle(), box->text(), box->icon(), int(box->buttons().size()), true };
        box->button(QMessageBox::Ok)->click();
    });
}
} // namespace

class TestErrorReport : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void messageText_data();
    void messageText();
    void failingHandlerIsReportedAndTheProgramGoesOn();
    void failingTimerHandlerIsReported();
};

void TestErrorReport::messageText_data()
{
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("shown");
    QTest::newRow("ends in a letter") << u"Disk not ready"_s << u"Disk not ready."_s;
    QTest::newRow("ends in a digit") << u"Error 42"_s << u"Error 42."_s;
    QTest::newRow("ends in a question mark") << u"Why?"_s << u"Why?."_s;
    QTest::newRow("ends in a full stop") << u"Done."_s << u"Done."_s;
    QTest::newRow("ends in an exclamation mark") << u"Stop!"_s << u"Stop!"_s;
    QTest::newRow("ends in a closing parenthesis") << u"Failed (code 5)"_s << u"Failed (code 5)"_s;
    QTest::newRow("ends in a space") << u"Trailing "_s << u"Trailing "_s;
    QTest::newRow("empty") << QString() << QString();
}

void TestErrorReport::messageText()
{
    QFETCH(QString, message);
    QFETCH(QString, shown);
    QCOMPARE(ErrorReport::messageText(message), shown);
}

void TestErrorReport::failingHandlerIsReportedAndTheProgramGoesOn()
{
    FailingWidget widget;
    widget.resize(100, 100);
    widget.show();
    QVERIFY(QTest::qWaitForWindowExposed(&widget));

    SeenBox box;
    answerNextBox(box);
    QTest::keyClick(&widget, Qt::Key_A);
    QTRY_VERIFY(box.seen);
    QCOMPARE(box.title, Application::Title);
    QCOMPARE(box.text, u"Disk not ready."_s);
    QCOMPARE(box.icon, QMessageBox::Critical);
    QCOMPARE(box.buttons, 1);
    QCOMPARE(widget.presses, 1);
    QVERIFY(!QWidget::mouseGrabber());

    // The window keeps working: the next key reaches the handler again.
    SeenBox second;
    answerNextBox(second);
    QTest::keyClick(&widget, Qt::Key_A);
    QTRY_VERIFY(second.seen);
    QCOMPARE(widget.presses, 2);
    QVERIFY(widget.isVisible());
}

void TestErrorReport::failingTimerHandlerIsReported()
{
    int ticks = 0;
    QTimer timer;
    timer.setSingleShot(true);
    connect(&timer, &QTimer::timeout, this, [&ticks] {
        ++ticks;
        throw std::runtime_error("Timer failed");
    });
    SeenBox box;
    answerNextBox(box);
    timer.start(0);
    QTRY_VERIFY(box.seen);
    QCOMPARE(box.text, u"Timer failed."_s);
    QCOMPARE(ticks, 1);
}

// The program's own application object, which reports what its handlers throw.
TOLLVANE_TEST_REGISTER(TestErrorReport, Application application(argc, argv););

} // namespace ErrorReportTests

#include "tst_errorreport.moc"
