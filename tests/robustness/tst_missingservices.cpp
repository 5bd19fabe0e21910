#include "controls/intervaltimer.h"
#include "controls/picture.h"
#include "controls/textlabel.h"
#include "platform/shellservices.h"
#include "platform/soundmodule.h"
#include "platform/webserverroot.h"
#include "robustness/stall.h"
#include "show/mainwindow.h"
#include "sound/cueplayer.h"
#include "support/control.h"
#include "support/testsuite.h"

#include <QFile>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <csignal>
#include <sys/types.h>

using namespace Qt::StringLiterals;

// The desktop services the program uses may be missing or broken: no sound
// server, no browser launcher, or one that never returns. The program must
// neither crash nor wait for them.
class TestMissingServices : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void qtSaysNothingOfTheMissingServer();
    void cuesNeverBlockWithoutASoundServer_data();
    void cuesNeverBlockWithoutASoundServer();
    void theShowGoesOnWithoutASoundServer();
    void openingAnAddressNeverWaits_data();
    void openingAnAddressNeverWaits();

private:
    // A call that returns at once takes a few milliseconds; this leaves room
    // for the sanitizers and for the sound system's first start reading its
    // files on a busy disk, and is still far below what a user would notice
    // as the program hanging. (Times leave out waits for a CPU: see stall.h.)
    static constexpr qint64 PromptMs = 250;
    // Starting a launcher waits until it has started (a fork and an exec,
    // whose own waits for a CPU count here), never until it ends: the
    // hanging one would hold the program for half a minute.
    static constexpr qint64 LaunchMs = 1000;
    static constexpr int ShortRevealMs = 50;

    QTemporaryDir m_runtime;
};

void TestMissingServices::initTestCase()
{
    QVERIFY2(SoundModule::createOutput(), "the sound module is not where the tests look for it");
    // No sound server to be found: an empty runtime directory, a server
    // address with nothing behind it, and no server started on demand.
    QVERIFY(m_runtime.isValid());
    const QString clientConfig = m_runtime.filePath(u"client.conf"_s);
    QFile config(clientConfig);
    QVERIFY(config.open(QIODevice::WriteOnly));
    config.write("autospawn = no\n");
    config.close();
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(m_runtime.path()));
    qputenv("PULSE_SERVER", QFile::encodeName(u"unix:"_s + m_runtime.filePath(u"pulse/native"_s)));
    qputenv("PULSE_CLIENTCONFIG", QFile::encodeName(clientConfig));
}

// Runs first: Qt's backend looks for the server once a process, at the first
// cue, and says so on standard error when there is none.
void TestMissingServices::qtSaysNothingOfTheMissingServer()
{
    QTest::failOnWarning(QRegularExpression(u"pa_context_connect"_s));
    CuePlayer player;
    QVERIFY(player.play(u"CLICK"_s));
    // The cue starts from the event loop.
    QCoreApplication::sendPostedEvents(&player, QEvent::MetaCall);
}

void TestMissingServices::cuesNeverBlockWithoutASoundServer_data()
{
    QTest::addColumn<bool>("throughTheShell");
    QTest::newRow("the cue player") << false;
    QTest::newRow("PlayCue, as the windows call it") << true;
}

void TestMissingServices::cuesNeverBlockWithoutASoundServer()
{
    QFETCH(bool, throughTheShell);
    const QStringList names { u"CHCH"_s, u"CLICK"_s, u"DROP"_s, u"SQRT"_s };
    CuePlayer player;
    qint64 slowest = 0;
    int played = 0;
    // Twenty cues in a row, spread over a few seconds so that whatever the
    // sound system retries in the background has its turn too.
    const Stall stall = longestStall(4000, [&] {
        for (int cue = 0; cue < 20; ++cue) {
            QTimer::singleShot(cue * 150, this, [&, cue] {
                OwnTimeClock call;
                call.start();
                if (throughTheShell)
                    PlayCue(names.at(cue % names.size()));
                else if (!player.play(names.at(cue % names.size())))
                    return;
                slowest = std::max(slowest, call.restart());
                ++played;
            });
        }
    });
    qInfo("slowest of %d cues: %lld ms; longest stall: %lld ms (%lld ms with waits for a CPU)",
        played, slowest, stall.ownMs, stall.wallMs);
    QCOMPARE(played, 20);
    QVERIFY2(slowest < PromptMs, qPrintable(u"a cue took %1 ms"_s.arg(slowest)));
    QVERIFY2(stall.ownMs < PromptMs,
        qPrintable(u"the program stood still for %1 ms"_s.arg(stall.ownMs)));
}

void TestMissingServices::theShowGoesOnWithoutASoundServer()
{
    MainWindow main;
    // The reveal's interval is not what this is about (the main window's
    // tests check it).
    control<IntervalTimer>(main, "PPGTimer")->setInterval(ShortRevealMs);
    main.show();
    QVERIFY(QTest::qWaitForWindowExposed(&main));

    QTest::mouseClick(control<Picture>(main, "imgNext"), Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(main.productIndex(), 1, 5000);
    QCOMPARE(control<TextLabel>(main, "lblPrice")->text(), main.products()[0].pricePerGallon);
}

void TestMissingServices::openingAnAddressNeverWaits_data()
{
    QTest::addColumn<QByteArray>("launcher");
    QTest::addColumn<bool>("hangs");
    QTest::newRow("no xdg-open on the PATH") << QByteArray() << false;
    QTest::newRow("an xdg-open that fails")
        << QByteArray("#!/bin/sh\nprintf '%s\\n' \"$@\" >\"$0.args\"\nexit 3\n") << false;
    // It writes down its arguments and process id, then hangs.
    QTest::newRow("an xdg-open that hangs") << QByteArray(
        "#!/bin/sh\nprintf '%s\\n' \"$@\" >\"$0.args\"\necho $$ >\"$0.pid\"\n"
        "exec /bin/sleep 30\n") << true;
}

void TestMissingServices::openingAnAddressNeverWaits()
{
    QFETCH(QByteArray, launcher);
    QFETCH(bool, hangs);
    QTemporaryDir bin;
    QVERIFY(bin.isValid());
    const QString fake = bin.filePath(u"xdg-open"_s);
    if (!launcher.isEmpty()) {
        QFile script(fake);
        QVERIFY(script.open(QIODevice::WriteOnly));
        script.write(launcher);
        script.close();
        QVERIFY(script.setPermissions(QFile::ReadOwner | QFile::ExeOwner));
    }
    const QByteArray path = qgetenv("PATH");
    qputenv("PATH", QFile::encodeName(bin.path()));
    pid_t hanging = 0;
    auto restore = qScopeGuard([&] {
        qputenv("PATH", path);
        if (hanging > 0)
            ::kill(hanging, SIGKILL);
    });

    // Characters a shell would take apart, to see that none is involved.
    const QString address = WebServerRoot + u"/cgi-bin/results?price=1.50&state=New York"_s;
    qint64 took = -1;
    const Stall stall = longestStall(500, [&] {
        OwnTimeClock call;
        call.start();
        OpenWebPage(address);
        took = call.restart();
    });
    qInfo("OpenWebPage took %lld ms; longest stall: %lld ms (%lld ms with waits for a CPU)", took,
        stall.ownMs, stall.wallMs);
    QVERIFY2(took >= 0 && took < LaunchMs, qPrintable(u"OpenWebPage took %1 ms"_s.arg(took)));
    QVERIFY2(stall.ownMs < LaunchMs,
        qPrintable(u"the program stood still for %1 ms"_s.arg(stall.ownMs)));

    if (launcher.isEmpty())
        return;
    // The launcher was reached, with the address as its one argument.
    QFile arguments(fake + u".args"_s);
    QTRY_VERIFY_WITH_TIMEOUT(arguments.size() > 0, 5000);
    QVERIFY(arguments.open(QIODevice::ReadOnly));
    QCOMPARE(QString::fromUtf8(arguments.readAll()), address + u'\n');
    if (!hangs)
        return;
    // ... and it still hangs: nothing waited for it.
    QFile pidFile(fake + u".pid"_s);
    QTRY_VERIFY_WITH_TIMEOUT(pidFile.size() > 0, 5000);
    QVERIFY(pidFile.open(QIODevice::ReadOnly));
    hanging = pid_t(pidFile.readAll().trimmed().toInt());
    QVERIFY(hanging > 0);
    QVERIFY2(::kill(hanging, 0) == 0, "the hanging xdg-open has ended");
}

TOLLVANE_TEST_MAIN(TestMissingServices);
#include "tst_missingservices.moc"
