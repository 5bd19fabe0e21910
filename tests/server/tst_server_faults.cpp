// The server against a full disk and a read-only data folder: a clear error,
// a 503 page for submissions it cannot keep, and a database that holds only
// whole submissions afterwards.
#include "server/store/sqlite/sqlite_database.h"
#include "server/store/sqlite/sqlite_statement.h"
#include "server_client.h"
#include "server_process.h"
#include "support/testsuite.h"

#include <QtTest>
#include <csignal>
#include <sys/resource.h>
#include <unistd.h>

namespace ServerFaultsTests {

using namespace Tollvane::Server;

namespace {
// Big enough for the new database and its first few commits, far too small
// for the write-ahead log of a few dozen (each commit appends whole pages).
constexpr rlim_t FileSizeLimit = 192 * 1024;
// Submissions tried before the disk must have filled.
constexpr int MaxAttempts = 400;
constexpr int WaitMs = 15000;

std::int64_t single(SqliteDatabase &database, const char *sql)
{
    SqliteStatement query(database, sql);
    return query.step() ? query.integer(0) : -1;
}

std::string text(SqliteDatabase &database, const char *sql)
{
    SqliteStatement query(database, sql);
    return query.step() ? query.text(0) : std::string();
}

std::filesystem::path databaseIn(const QString &dataDir)
{
    return std::filesystem::path(dataDir.toStdString()) / "tollvane.sqlite";
}

// Whole submissions only: the database is sound, it keeps exactly the
// submissions that were answered with 303 and its counts agree with them.
void verifyStored(const QString &dataDir, int answered)
{
    SqliteDatabase database(databaseIn(dataDir));
    QCOMPARE(text(database, "PRAGMA integrity_check"), std::string("ok"));
    QCOMPARE(single(database, "SELECT COUNT(*) FROM submissions"), answered);
    QCOMPARE(single(database, "SELECT COALESCE(SUM(count), 0) FROM price_counts"), answered);
}

// Runs a command in a mount namespace of its own where folder is mounted
// read-only; the mount ends with the command.
QStringList readOnlyWrapper(const QString &folder)
{
    return { QStringLiteral("--mount"), QStringLiteral("--propagation"), QStringLiteral("private"),
        QStringLiteral("sh"), QStringLiteral("-c"),
        QStringLiteral("mount --bind \"$0\" \"$0\" && mount -o remount,ro,bind \"$0\" \"$0\" "
                       "&& exec \"$@\""),
        folder };
}
} // namespace

class TestServerFaults : public QObject
{
    Q_OBJECT

private slots:
    void diskFullWhileRunning()
    {
        ServerProcess server({ QStringLiteral("--rate-limit"), QStringLiteral("0") });
        // A file-size limit is a full disk that needs no privileges: writes
        // past it fail with EFBIG once SIGXFSZ is ignored.
        server.process().setChildProcessModifier([] {
            std::signal(SIGXFSZ, SIG_IGN);
            const rlimit limit { FileSizeLimit, FileSizeLimit };
            ::setrlimit(RLIMIT_FSIZE, &limit);
        });
        QVERIFY2(server.start(), qPrintable(server.log()));
        const ServerClient client(server.port());

        int answered = 0;
        HttpReply refused;
        for (int i = 0; i < MaxAttempts && refused.status == 0; ++i) {
            const auto reply = client.submit("2.49", "Texas");
            if (reply.status == 303) {
                ++answered;
            } else {
                refused = reply;
            }
        }
        QVERIFY2(answered > 0, "the limit leaves no room for a first submission");
        QCOMPARE(refused.status, 503);
        QVERIFY(refused.body.contains("could not be stored"));
        QCOMPARE(client.get("/healthz").status, 503);
        QCOMPARE(client.submit("2.99", "Ohio").status, 503);
        QCOMPARE(client.get(ServerClient::Program).status, 200);
        QVERIFY2(server.log().count(QStringLiteral("cannot store submissions")) == 1,
            qPrintable(server.log()));
        server.kill();

        verifyStored(server.dataDir(), answered);

        // With room again, the same folder takes submissions.
        server.process().setChildProcessModifier({});
        QVERIFY2(server.start(), qPrintable(server.log()));
        QCOMPARE(ServerClient(server.port()).submit("2.49", "Texas").status, 303);
        QCOMPARE(server.terminate(), 0);
        verifyStored(server.dataDir(), answered + 1);
    }

    void readOnlyDataFolderAtStart()
    {
        if (::geteuid() != 0
            || QStandardPaths::findExecutable(QStringLiteral("unshare")).isEmpty()) {
            QSKIP("a read-only mount needs root and unshare(1)");
        }
        ServerProcess server;
        QVERIFY2(server.start(), qPrintable(server.log()));
        QCOMPARE(ServerClient(server.port()).submit("2.49", "Texas").status, 303);
        QCOMPARE(server.terminate(), 0);

        QProcess probe;
        probe.start(
            QStringLiteral("unshare"), readOnlyWrapper(server.dataDir()) << QStringLiteral("true"));
        QVERIFY(probe.waitForFinished(WaitMs));
        if (probe.exitCode() != 0) {
            QSKIP("this machine allows no mount namespaces");
        }

        QProcess process;
        process.start(QStringLiteral("unshare"),
            readOnlyWrapper(server.dataDir())
                << ServerProcess::binary() << QStringLiteral("--listen")
                << QStringLiteral("127.0.0.1:0") << QStringLiteral("--data-dir")
                << server.dataDir());
        QVERIFY(process.waitForFinished(WaitMs));
        QCOMPARE(process.exitCode(), 1);
        const auto error = QString::fromUtf8(process.readAllStandardError());
        QVERIFY2(error.contains(QStringLiteral("cannot write in the data folder"))
                && error.contains(QStringLiteral("Read-only file system")),
            qPrintable(error));
        verifyStored(server.dataDir(), 1);
    }
};

TOLLVANE_TEST_GUILESS_MAIN(TestServerFaults);
} // namespace ServerFaultsTests

#include "tst_server_faults.moc"
