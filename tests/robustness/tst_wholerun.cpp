#include "about/aboutwindow.h"
#include "app/program.h"
#include "common/addresses.h"
#include "controls/dropdownlist.h"
#include "controls/intervaltimer.h"
#include "controls/leddisplay.h"
#include "controls/panel.h"
#include "controls/picture.h"
#include "controls/pushbutton.h"
#include "controls/spinbuttons.h"
#include "controls/textlabel.h"
#include "platform/application.h"
#include "platform/processend.h"
#include "platform/soundmodule.h"
#include "platform/webserverroot.h"
#include "show/mainwindow.h"
#include "support/control.h"
#include "support/whenup.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QFile>
#include <QMessageBox>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QToolTip>

using namespace Qt::StringLiterals;

// One whole run of the program as a user makes it, with the real shell
// services (cues through the sound server, addresses to xdg-open): the show
// from its intro to the finish screen, the About window with a refused and
// an accepted submission, and the end. scripts/memcheck runs it under
// valgrind; here it checks that the run goes as it should.
//
// Each address is waited for before the next click: every one starts an
// xdg-open process of its own, and two of them running at once may note
// their addresses in either order.
class TestWholeRun : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void aWholeRun();

private:
    // The reveal's own interval is checked by the main window's tests; here
    // it is cut short, so that eleven reveals take a moment, not twenty seconds.
    static constexpr int ShortRevealMs = 50;
    static constexpr int LauncherTimeoutMs = 10000;

    QStringList openedAddresses() const;
    static QString address(std::string_view path)
    {
        return WebServerRoot + QLatin1StringView(path);
    }

    QTemporaryDir m_bin;
    QString m_opened;
};

void TestWholeRun::initTestCase()
{
    QVERIFY2(SoundModule::createOutput(), "the sound module is not where the tests look for it");
    // An xdg-open of our own on the PATH, which notes the address it is
    // given instead of starting a browser.
    QVERIFY(m_bin.isValid());
    m_opened = m_bin.filePath(u"opened"_s);
    QFile launcher(m_bin.filePath(u"xdg-open"_s));
    QVERIFY(launcher.open(QIODevice::WriteOnly));
    launcher.write("#!/bin/sh\nprintf '%s\\n' \"$1\" >>\"$(dirname \"$0\")/opened\"\n");
    launcher.close();
    QVERIFY(launcher.setPermissions(QFile::ReadOwner | QFile::ExeOwner));
    qputenv("PATH", QFile::encodeName(m_bin.path()) + ':' + qgetenv("PATH"));
    QApplication::setQuitOnLastWindowClosed(false);
}

QStringList TestWholeRun::openedAddresses() const
{
    QFile opened(m_opened);
    if (!opened.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(opened.readAll()).split(u'\n', Qt::SkipEmptyParts);
}

void TestWholeRun::aWholeRun()
{
    // Start-up, as the program does it.
    auto main = std::make_unique<MainWindow>();
    auto about = std::make_unique<AboutWindow>();
    Program::connectWindows(*main, *about);
    QSignalSpy closed(main.get(), &MainWindow::closed);
    control<IntervalTimer>(*main, "PPGTimer")->setInterval(ShortRevealMs);
    main->showCentred();
    QVERIFY(QTest::qWaitForWindowExposed(main.get()));

    // The show: eleven products, each revealed by its timer, then the finish.
    for (int product = 0; product < MainWindow::ProductCount; ++product) {
        QTest::mouseClick(control<Picture>(*main, "imgNext"), Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(main->productIndex(), product + 1, 5000);
        QCOMPARE(control<TextLabel>(*main, "lblPrice")->text(),
            main->products()[product].pricePerGallon);
    }
    QTest::mouseClick(control<Picture>(*main, "imgNext"), Qt::LeftButton);
    QTRY_VERIFY(control<Panel>(*main, "FinishPanel")->isVisible());

    // The logo's tooltip, then the logo itself.
    QTest::mouseMove(control<Picture>(*main, "TarvoLogo"));
    QTRY_VERIFY_WITH_TIMEOUT(QToolTip::isVisible(), 5000);
    QTest::mouseClick(control<Picture>(*main, "TarvoLogo"), Qt::LeftButton);
    const QString website = address(Tollvane::Addresses::Website);
    QTRY_COMPARE_WITH_TIMEOUT(openedAddresses(), QStringList { website }, LauncherTimeoutMs);

    // The Close button runs the About window.
    bool walked = false;
    QString warning;
    whenUp(about.get(), [&] {
        // However the walk ends, the About window closes.
        auto close = qScopeGuard([&] { about->close(); });
        AboutWindow &window = *about;
        for (int up = 0; up < 3; ++up)
            QTest::mouseClick(control<SpinButtons>(window, "RzSpinButtons1"), Qt::LeftButton, {},
                control<SpinButtons>(window, "RzSpinButtons1")->upRect().center());
        QTest::mouseClick(control<SpinButtons>(window, "RzSpinButtons1"), Qt::LeftButton, {},
            control<SpinButtons>(window, "RzSpinButtons1")->downRect().center());
        QCOMPARE(control<LedDisplay>(window, "txtPrice")->caption(), u"1.52"_s);

        // Without a state the submission is refused with a warning.
        QTimer answer;
        connect(&answer, &QTimer::timeout, &window, [&] {
            if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
                warning = box->text();
                box->button(QMessageBox::Ok)->click();
            }
        });
        answer.start(20);
        QTest::mouseClick(control<PushButton>(window, "btnSubmit"), Qt::LeftButton);
        QTRY_VERIFY(!warning.isEmpty());
        answer.stop();

        // The list drops down and closes again; typing picks a state.
        control<DropDownList>(window, "cboState")->showPopup();
        QTRY_VERIFY(control<DropDownList>(window, "cboState")->isDroppedDown());
        QTest::keyClick(control<DropDownList>(window, "cboState")->view(), Qt::Key_Escape);
        QTRY_VERIFY(!control<DropDownList>(window, "cboState")->isDroppedDown());
        QTest::keyClicks(control<DropDownList>(window, "cboState"), u"tex"_s);
        QCOMPARE(control<DropDownList>(window, "cboState")->currentText(), u"Texas"_s);
        QTest::mouseClick(control<PushButton>(window, "btnSubmit"), Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(openedAddresses().size(), 2, LauncherTimeoutMs);
        QTest::mouseClick(control<TextLabel>(window, "Label7"), Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(openedAddresses().size(), 3, LauncherTimeoutMs);
        close.dismiss();
        walked = true;
        QTest::mouseClick(control<PushButton>(window, "btnClose"), Qt::LeftButton);
    });
    QTest::mouseClick(control<PushButton>(*main, "btnClose"), Qt::LeftButton);
    QTRY_COMPARE(closed.count(), 1);
    QVERIFY(walked);
    QCOMPARE(warning, u"You must select a state."_s);
    QVERIFY(!main->isVisible() && !about->isVisible());

    // The logo's website, the submission, the results: each once.
    const QString results = address(Tollvane::Addresses::ServerProgram);
    QCOMPARE(openedAddresses(),
        QStringList({ website, results + u"?price=1.52&state=Texas"_s, results }));

    // The end, in the program's order.
    about.reset();
    main.reset();
}

int main(int argc, char *argv[])
{
    int status = 0;
    {
        Application application(argc, argv);
        TestWholeRun test;
        status = QTest::qExec(&test, argc, argv);
    }
    // Ends as the program does (see platform/processend.h).
    ProcessEnd::exitNow(status);
}

#include "tst_wholerun.moc"
