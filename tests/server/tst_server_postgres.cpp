// What only the PostgreSQL store has, on a cluster the test starts itself
// (what both engines share is checked by the storage suite): its shared key,
// migrations (once, even when instances start together), one-time nonces
// across instances, batches and a lost answer to one,
// figures that follow other instances' writes, a database that goes away
// and comes back, two real servers sharing one database, and nginx in front
// of them.
#include "cutting_proxy.h"
#include "nginx_proxy.h"
#include "postgres_cluster.h"
#include "postgres_engine.h"
#include "server/config/secret_file.h"
#include "server/results/system_clock.h"
#include "server/store/postgres/postgres_connection.h"
#include "server/store/postgres/postgres_migrations.h"
#include "server/store/postgres/postgres_store.h"
#include "server_client.h"
#include "server_process.h"
#include "store_checks.h"
#include "support/testsuite.h"

#include <QJsonDocument>
#include <QtTest>
#include <future>
#include <mutex>
#include <set>
#include <thread>

namespace ServerPostgresTests {

using namespace Tollvane::Server;
using namespace StoreChecks;

namespace {
constexpr std::chrono::seconds Retention { 7200 };
constexpr std::size_t PoolSize = 3;
constexpr int InstancesStartingTogether = 4;
constexpr int ClientsPerServer = 3;
constexpr int SubmissionsPerClient = 20;
constexpr int ProxiedSubmissions = 12;
constexpr int ForgedClients = 5;
constexpr int ServersBehindProxy = 2;
// One writer: the submissions queued while it waits form its next batch.
constexpr std::size_t OneWriterPool = 2;
constexpr int LockWaitMs = 30000;
// The bound on waiting for a store's watcher to see a change in the
// database (it looks a few times a second).
constexpr int SeenWithinMs = 15000;
// Outside the range the submissions table allows, so its statement fails.
constexpr int RefusedCents = 5;

std::int64_t single(PostgresConnection &connection, const std::string &sql)
{
    return connection.exec(sql).integer(0, 0);
}

std::int64_t countMismatches(PostgresConnection &connection)
{
    return single(connection, CountMismatches);
}

QByteArray priceText(int cents)
{
    return QByteArray::number(cents / 100) + '.'
        + QByteArray::number(cents % 100).rightJustified(2, '0');
}
} // namespace

class TestServerPostgres : public QObject
{
    Q_OBJECT

private:
    PostgresCluster m_cluster;
    int m_databases = 0;
    SystemClock m_clock;

    // Two servers on a new database; extra arguments for both.
    // Bytes the server has not read yet on its side of the loopback
    // connection between serverPort and clientPort (from /proc/net/tcp), or
    // -1 when there is no such connection.
    static qint64 unreadBytes(quint16 serverPort, quint16 clientPort)
    {
        QFile table(QStringLiteral("/proc/net/tcp"));
        if (!table.open(QIODevice::ReadOnly))
            return -1;
        const auto local = QStringLiteral(":%1").arg(serverPort, 4, 16, QLatin1Char('0')).toUpper();
        const auto remote
            = QStringLiteral(":%1").arg(clientPort, 4, 16, QLatin1Char('0')).toUpper();
        for (const auto &line : table.readAll().split('\n')) {
            const auto fields = QString::fromLatin1(line).simplified().split(QLatin1Char(' '));
            if (fields.size() > 4 && fields[1].endsWith(local) && fields[2].endsWith(remote))
                return fields[4].section(QLatin1Char(':'), 1).toLongLong(nullptr, 16);
        }
        return -1;
    }

    // Asks for target until it answers want, for at most boundMs of real
    // time (a request to a stuck server may itself take seconds).
    static bool answers(const ServerClient &client, const QByteArray &target, int want, int boundMs)
    {
        constexpr int PollMs = 20;
        QDeadlineTimer deadline(boundMs);
        do {
            if (client.get(target).status == want)
                return true;
            QThread::msleep(PollMs);
        } while (!deadline.hasExpired());
        return false;
    }

    static QStringList serverArguments(const std::string &url, QStringList extra)
    {
        return QStringList { QStringLiteral("--database"), QString::fromStdString(url),
            QStringLiteral("--pool-size"), QStringLiteral("3") }
        + extra;
    }

    // A new, empty database in the cluster; its URL.
    std::string freshDatabase()
    {
        return PostgresEngine::createDatabase(
            m_cluster, QStringLiteral("tollvane_%1").arg(++m_databases));
    }

    // Submits a first submission, then batch while the store's only writer
    // is held on a table lock with the first, so that batch is committed as
    // one; outcomes receives the first's outcome and then batch's.
    static void commitAsOneBatch(const std::string &url, PostgresStore &store,
        const std::vector<Submission> &batch, std::vector<SubmissionStore::Outcome> &outcomes)
    {
        // Shared with the completions, which may outlive a failed check.
        const auto promised = std::make_shared<std::vector<std::promise<SubmissionStore::Outcome>>>(
            batch.size() + 1);
        const auto completion = [promised](std::size_t index) {
            return [promised, index](
                       SubmissionStore::Outcome result) { (*promised)[index].set_value(result); };
        };
        PostgresConnection holder(url);
        holder.exec("BEGIN");
        holder.exec("LOCK TABLE used_nonces IN SHARE ROW EXCLUSIVE MODE");
        store.submit({ 200, stateOf("Ohio"), 1000, "first" }, completion(0));
        // Asked on a connection of its own: within one transaction the
        // activity view does not change.
        PostgresConnection watcher(url);
        const auto writersWaiting = [&watcher] {
            return single(watcher,
                "SELECT COUNT(*) FROM pg_stat_activity WHERE wait_event_type = 'Lock'"
                " AND datname = current_database()");
        };
        QTRY_COMPARE_WITH_TIMEOUT(writersWaiting(), 1, LockWaitMs);
        for (std::size_t i = 0; i < batch.size(); ++i)
            store.submit(batch[i], completion(i + 1));
        holder.exec("ROLLBACK");
        for (auto &promise : *promised)
            outcomes.push_back(promise.get_future().get());
    }

private Q_SLOTS:
    void initTestCase()
    {
        if (!m_cluster.create())
            QSKIP(qPrintable(QStringLiteral("PostgreSQL cannot start here: ") + m_cluster.why()));
    }

    // A new database gets one key for every instance on it (as many hex
    // digits as the secret file has bytes, twice), and no version yet in
    // any stripe.
    void aNewDatabaseGetsItsSharedKey()
    {
        const auto url = freshDatabase();
        {
            PostgresStore store(url, PoolSize, Retention, m_clock);
            QCOMPARE(store.sharedSecret().size(), SecretFile::KeySize * 2);
        }
        PostgresConnection connection(url);
        QCOMPARE(single(connection, "SELECT COALESCE(SUM(version), 0) FROM store_versions"), 0);
    }

    // Instances started at the same moment migrate once and end up with the
    // same secret key.
    void instancesStartingTogetherMigrateOnce()
    {
        const auto url = freshDatabase();
        std::vector<std::future<std::string>> secrets;
        for (int i = 0; i < InstancesStartingTogether; ++i) {
            secrets.push_back(std::async(std::launch::async, [this, &url] {
                PostgresStore store(url, 1, Retention, m_clock);
                return store.sharedSecret();
            }));
        }
        std::set<std::string> distinct;
        for (auto &secret : secrets)
            distinct.insert(secret.get());
        QCOMPARE(distinct.size(), 1U);
        PostgresConnection connection(url);
        QCOMPARE(single(connection, "SELECT COUNT(*) FROM schema_version"),
            PostgresMigrations::latestVersion());
        QCOMPARE(single(connection, "SELECT COUNT(*) FROM server_secrets"), 1);
    }

    // Submissions kept a keyed hash of the sender's address until schema 5:
    // the migration leaves no column about the sender, keeps every row and
    // the numbering goes on after them.
    void migrationDropsTheAddressHashes()
    {
        const auto url = freshDatabase();
        constexpr int OldRows = 3;
        {
            PostgresConnection connection(url);
            PostgresMigrations::migrate(connection, 4);
            connection.exec("INSERT INTO submissions (cents, state, submitted_at, client_hash) "
                            "VALUES (200, 'Ohio', 1000, 'a'), (250, 'Ohio', 1001, 'b'),"
                            " (199, 'New York', 1003, 'c')");
            connection.exec("INSERT INTO price_counts (state, cents, stripe, count) VALUES "
                            "('Ohio', 200, 0, 1), ('Ohio', 250, 0, 1), ('New York', 199, 0, 1)");
        }
        PostgresStore store(url, PoolSize, Retention, m_clock);
        const Submission later { 222, stateOf("Texas"), 1'000'000, "nonce-later" };
        QCOMPARE(submitAndWait(store, later), SubmissionStore::Outcome::Recorded);
        QCOMPARE(store.snapshot()->country().total(), OldRows + 1U);
        PostgresConnection connection(url);
        const auto columns = connection.exec("SELECT string_agg(column_name, ',' ORDER BY "
                                             "ordinal_position) FROM information_schema.columns "
                                             "WHERE table_name = 'submissions'");
        QCOMPARE(columns.text(0, 0), std::string("id,cents,state,submitted_at"));
        QCOMPARE(
            single(connection, "SELECT MAX(id) FROM submissions WHERE cents = 222"), OldRows + 1);
        QCOMPARE(countMismatches(connection), 0);
    }

    // A nonce recorded by one instance is refused by another, and each
    // instance shows what the other stored.
    void instancesShareNoncesAndFigures()
    {
        const auto url = freshDatabase();
        PostgresStore first(url, PoolSize, Retention, m_clock);
        PostgresStore second(url, PoolSize, Retention, m_clock);
        const Submission submission { 237, stateOf("New York"), 1'000'000, "nonce-1" };
        QCOMPARE(submitAndWait(first, submission), SubmissionStore::Outcome::Recorded);
        QCOMPARE(submitAndWait(second, submission), SubmissionStore::Outcome::AlreadyRecorded);
        QCOMPARE(submitAndWait(first, submission), SubmissionStore::Outcome::AlreadyRecorded);
        QTRY_COMPARE_WITH_TIMEOUT(second.version(), 1U, SeenWithinMs);
        QCOMPARE(second.snapshot()->states[stateOf("New York")].total(), 1U);

        const Submission other { 150, stateOf("Ohio"), 1'000'001, "nonce-2" };
        QCOMPARE(submitAndWait(second, other), SubmissionStore::Outcome::Recorded);
        QTRY_COMPARE_WITH_TIMEOUT(first.version(), 2U, SeenWithinMs);
        const auto seen = first.snapshot();
        QCOMPARE(seen->version, 2U);
        QCOMPARE(seen->country().total(), 2U);
        QCOMPARE(seen->recent.front().cents, 150);
        QCOMPARE(first.version(), second.version());
    }

    void batchedCommit_data()
    {
        using Outcome = SubmissionStore::Outcome;
        QTest::addColumn<std::vector<int>>("cents");
        QTest::addColumn<std::vector<std::string>>("nonces");
        QTest::addColumn<std::vector<Outcome>>("expected");
        QTest::addColumn<int>("kept");
        QTest::newRow("all recorded")
            << std::vector<int> { 200, 210, 220 } << std::vector<std::string> { "a", "b", "c" }
            << std::vector<Outcome> { Outcome::Recorded, Outcome::Recorded, Outcome::Recorded }
            << 4;
        QTest::newRow("one failing fails the batch")
            << std::vector<int> { 200, RefusedCents, 220 }
            << std::vector<std::string> { "a", "b", "c" }
            << std::vector<Outcome> { Outcome::Failed, Outcome::Failed, Outcome::Failed } << 1;
        QTest::newRow("a nonce twice counts once")
            << std::vector<int> { 200, 200, 220 } << std::vector<std::string> { "a", "a", "c" }
            << std::vector<Outcome> { Outcome::Recorded, Outcome::AlreadyRecorded,
                   Outcome::Recorded }
            << 3;
        QTest::newRow("a nonce of an earlier batch")
            << std::vector<int> { 200, 210 } << std::vector<std::string> { "first", "b" }
            << std::vector<Outcome> { Outcome::AlreadyRecorded, Outcome::Recorded } << 2;
    }

    // Submissions that wait while a commit runs are committed together:
    // each recorded once, all of them failed and none kept when one of them
    // cannot be stored, and the figures follow what was kept.
    void batchedCommit()
    {
        QFETCH(std::vector<int>, cents);
        QFETCH(std::vector<std::string>, nonces);
        QFETCH(std::vector<SubmissionStore::Outcome>, expected);
        QFETCH(int, kept);
        const auto url = freshDatabase();
        PostgresStore store(url, OneWriterPool, Retention, m_clock);
        std::vector<Submission> batch;
        for (std::size_t i = 0; i < cents.size(); ++i) {
            batch.push_back({ cents[i], stateOf("Texas"), 2000, nonces[i] });
        }
        std::vector<SubmissionStore::Outcome> outcomes;
        commitAsOneBatch(url, store, batch, outcomes);
        QCOMPARE(outcomes.size(), batch.size() + 1);
        QCOMPARE(outcomes.front(), SubmissionStore::Outcome::Recorded);
        QCOMPARE(std::vector(outcomes.begin() + 1, outcomes.end()), expected);

        PostgresConnection connection(url);
        QCOMPARE(single(connection, "SELECT COUNT(*) FROM submissions"), kept);
        QCOMPARE(countMismatches(connection), 0);
        QCOMPARE(store.snapshot()->country().total(), static_cast<std::uint64_t>(kept));
        // Nothing of a failed batch is kept, its nonces included.
        if (expected.front() == SubmissionStore::Outcome::Failed) {
            batch[1].cents = 210;
            for (const auto &submission : batch)
                QCOMPARE(submitAndWait(store, submission), SubmissionStore::Outcome::Recorded);
        }
    }

    // The answer to a batch's COMMIT is lost with its connection, and the
    // database turns the writer's next connection away: the writer runs the
    // batch again once the database answers, so the submission is reported
    // stored (not failed, which the old writer said) and is kept once.
    void aLostAnswerIsLookedUpAgain()
    {
        const auto url = freshDatabase();
        CuttingProxy proxy(m_cluster.port());
        auto proxied = QString::fromStdString(url);
        proxied.replace(
            QStringLiteral(":%1/").arg(m_cluster.port()), QStringLiteral(":%1/").arg(proxy.port()));
        PostgresStore store(proxied.toStdString(), OneWriterPool, Retention, m_clock);
        // The pool's own retry of the broken connection is turned away, and
        // then whichever connection is opened next.
        constexpr int Refusals = 2;
        proxy.arm("COMMIT", Refusals);
        const auto outcome
            = submitAndWait(store, { 237, stateOf("Ohio"), 1'000'000, "answer-lost" });
        PostgresConnection connection(url);
        QCOMPARE(single(connection, "SELECT COUNT(*) FROM submissions"), 1);
        QCOMPARE(outcome, SubmissionStore::Outcome::AlreadyRecorded);
        QVERIFY(proxy.cut());
        QCOMPARE(countMismatches(connection), 0);
    }

    // While the database is down the store says so and stores nothing; when
    // it is back, the same connections work again.
    void databaseGoneAndBack()
    {
        const auto url = freshDatabase();
        PostgresStore store(url, PoolSize, Retention, m_clock);
        QVERIFY(submitAndWait(store, { 200, stateOf("Ohio"), 1000, "before" })
            == SubmissionStore::Outcome::Recorded);

        m_cluster.stop();
        QTRY_VERIFY_WITH_TIMEOUT(!store.healthy(), SeenWithinMs);
        QCOMPARE(submitAndWait(store, { 210, stateOf("Ohio"), 1001, "while-down" }),
            SubmissionStore::Outcome::Failed);
        // The figures last read stay.
        QCOMPARE(store.snapshot()->country().total(), 1U);

        QVERIFY2(m_cluster.start(), qPrintable(m_cluster.why()));
        QTRY_VERIFY_WITH_TIMEOUT(store.healthy(), SeenWithinMs);
        QCOMPARE(submitAndWait(store, { 210, stateOf("Ohio"), 1001, "while-down" }),
            SubmissionStore::Outcome::Recorded);
        QCOMPARE(store.snapshot()->country().total(), 2U);
        PostgresConnection connection(url);
        QCOMPARE(single(connection, "SELECT COUNT(*) FROM submissions"), 2);
        QCOMPARE(countMismatches(connection), 0);
    }

    // A server whose database goes away says so on /healthz, answers a
    // submission with a clear 503 page and stores nothing; once the database
    // is back, the same form is accepted.
    void serverWhileDatabaseDown()
    {
        const auto url = freshDatabase();
        ServerProcess server(
            serverArguments(url, { QStringLiteral("--rate-limit"), QStringLiteral("0") }));
        QVERIFY2(server.start(), qPrintable(server.log()));
        const ServerClient client(server.port());
        const QByteArray body = "price=2.50&state=Maine&token=" + client.token("2.50", "Maine");

        m_cluster.stop();
        QVERIFY(answers(client, "/healthz", 503, SeenWithinMs));
        const auto refused = client.post(body);
        QCOMPARE(refused.status, 503);
        QVERIFY(refused.body.contains("could not be stored just now"));

        QVERIFY2(m_cluster.start(), qPrintable(m_cluster.why()));
        QVERIFY(answers(client, "/healthz", 200, SeenWithinMs));
        QCOMPARE(client.post(body).status, 303);
        PostgresConnection connection(url);
        QCOMPARE(single(connection, "SELECT COUNT(*) FROM submissions"), 1);
        QCOMPARE(countMismatches(connection), 0);
        QCOMPARE(server.terminate(), 0);
    }

    // A database that stops answering without closing its connections (all
    // of its processes stopped): the network threads never wait for it, so
    // /healthz says 503, the pages that need no database and the figures
    // last read are served, a submission gets a clear 503 once its commit's
    // deadline has passed, and SIGTERM ends the server while the database
    // is still stopped. Continued, it takes the same form.
    void serverWhileDatabaseStalls()
    {
        const auto url = freshDatabase();
        ServerProcess server(serverArguments(url,
            { QStringLiteral("--rate-limit"), QStringLiteral("0"), QStringLiteral("--threads"),
                QStringLiteral("2") }));
        QVERIFY2(server.start(), qPrintable(server.log()));
        const ServerClient client(server.port());
        QCOMPARE(client.submit("2.49", "Ohio").status, 303);
        const QByteArray body = "price=2.50&state=Maine&token=" + client.token("2.50", "Maine");
        const QByteArray late = "price=2.60&state=Maine&token=" + client.token("2.60", "Maine");

        QVERIFY2(m_cluster.pause(), qPrintable(m_cluster.why()));
        auto resumed = qScopeGuard([this] { m_cluster.resume(); });
        QVERIFY(answers(client, "/healthz", 503, SeenWithinMs));
        QCOMPARE(client.get("/static/site.css").status, 200);
        const auto page = client.get(ServerClient::Program);
        QCOMPARE(page.status, 200);
        QVERIFY(page.body.contains("Ohio"));
        QCOMPARE(client.get("/api/results.json").status, 200);
        const auto refused = client.post(body);
        QCOMPARE(refused.status, 503);
        QVERIFY(refused.body.contains("could not be stored just now"));

        QVERIFY2(m_cluster.resume(), qPrintable(m_cluster.why()));
        QVERIFY(answers(client, "/healthz", 200, SeenWithinMs));
        QCOMPARE(client.post(body).status, 303);

        // Stopped again, with a submission waiting for its commit.
        QVERIFY2(m_cluster.pause(), qPrintable(m_cluster.why()));
        QVERIFY(answers(client, "/healthz", 503, SeenWithinMs));
        QTcpSocket waiting;
        waiting.connectToHost(QStringLiteral("127.0.0.1"), server.port());
        QVERIFY(waiting.waitForConnected(SeenWithinMs));
        waiting.write("POST " + QByteArray(ServerClient::Program)
            + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\nContent-Type: "
              "application/x-www-form-urlencoded\r\nContent-Length: "
            + QByteArray::number(late.size()) + "\r\n\r\n" + late);
        QVERIFY(waiting.waitForBytesWritten(SeenWithinMs));
        // The server has read the whole request, so it is being handled.
        QTRY_VERIFY_WITH_TIMEOUT(
            unreadBytes(server.port(), waiting.localPort()) == 0, SeenWithinMs);
        ::kill(static_cast<pid_t>(server.process().processId()), SIGTERM);
        QVERIFY(server.process().waitForFinished(ServerProcess::StopTimeoutMs));
        QCOMPARE(server.process().exitCode(), 0);
        QByteArray answer;
        while (waiting.waitForReadyRead(SeenWithinMs))
            answer += waiting.readAll();
        QCOMPARE(HttpReply::parse(answer + waiting.readAll()).status, 503);
        QVERIFY2(m_cluster.resume(), qPrintable(m_cluster.why()));
        resumed.dismiss();
        PostgresConnection connection(url);
        QCOMPARE(single(connection, "SELECT COUNT(*) FROM submissions"), 2);
        QCOMPARE(countMismatches(connection), 0);
    }

    // Two servers on one database, submissions to both at once, half of them
    // confirmed on the other server than the one that issued the form: every
    // 303 is kept once, and both servers show the same figures.
    void twoServersOneDatabase()
    {
        const auto url = QString::fromStdString(freshDatabase());
        const QStringList arguments { QStringLiteral("--database"), url,
            QStringLiteral("--rate-limit"), QStringLiteral("0"), QStringLiteral("--pool-size"),
            QStringLiteral("3") };
        ServerProcess first(arguments);
        ServerProcess second(arguments);
        QVERIFY2(first.start(), qPrintable(first.log()));
        QVERIFY2(second.start(), qPrintable(second.log()));
        const std::array<quint16, 2> ports { first.port(), second.port() };

        std::atomic<int> seeOther { 0 };
        std::atomic<int> otherStatus { 0 };
        std::vector<std::thread> clients;
        for (int c = 0; c < ClientsPerServer * 2; ++c) {
            clients.emplace_back([&, c] {
                for (int i = 0; i < SubmissionsPerClient; ++i) {
                    const auto issuer = ServerClient(ports[static_cast<std::size_t>(c % 2)]);
                    const auto confirmer
                        = ServerClient(ports[static_cast<std::size_t>((c + i) % 2)]);
                    const auto price = priceText(100 + (c * SubmissionsPerClient + i) % 201);
                    const QByteArray state = i % 2 ? "Ohio" : "New+York";
                    const auto body = "price=" + price + "&state=" + state
                        + "&token=" + issuer.token(price, state);
                    const int status = confirmer.post(body).status;
                    (status == 303 ? seeOther : otherStatus)++;
                    // The same form again, to either server: not counted twice.
                    if (confirmer.post(body).status != 303)
                        otherStatus++;
                }
            });
        }
        for (auto &thread : clients)
            thread.join();
        QCOMPARE(otherStatus.load(), 0);
        QCOMPARE(seeOther.load(), ClientsPerServer * 2 * SubmissionsPerClient);

        PostgresConnection connection(url.toStdString());
        QCOMPARE(single(connection, "SELECT COUNT(*) FROM submissions"), seeOther.load());
        QCOMPARE(single(connection, "SELECT SUM(count) FROM price_counts"), seeOther.load());
        QCOMPARE(countMismatches(connection), 0);
        // Each server shows the other's submissions once its watcher has
        // looked at the database since.
        const auto results
            = [](quint16 port) { return ServerClient(port).get("/api/results.json").body; };
        QTRY_COMPARE_WITH_TIMEOUT(results(first.port()), results(second.port()), SeenWithinMs);
        const auto fromFirst = ServerClient(first.port()).get("/api/results.json");
        QCOMPARE(fromFirst.status, 200);
        QVERIFY(fromFirst.body.contains("\"Ohio\""));
        QCOMPARE(first.terminate(), 0);
        QCOMPARE(second.terminate(), 0);
    }

    // Through nginx (round robin over two servers) every confirmed
    // submission lands once, a replayed form included, and both servers
    // take part.
    void behindNginx()
    {
        if (NginxProxy::binary().isEmpty())
            QSKIP("nginx is not installed (scripts/setup installs nginx-light)");
        const auto url = freshDatabase();
        const auto arguments
            = serverArguments(url, { QStringLiteral("--rate-limit"), QStringLiteral("0") });
        ServerProcess first(arguments);
        ServerProcess second(arguments);
        QVERIFY2(first.start(), qPrintable(first.log()));
        QVERIFY2(second.start(), qPrintable(second.log()));
        NginxProxy proxy;
        QVERIFY2(proxy.start({ first.port(), second.port() }), qPrintable(proxy.log()));

        const ServerClient client(proxy.port());
        for (int i = 0; i < ProxiedSubmissions; ++i) {
            const auto price = priceText(200 + i);
            const auto body
                = "price=" + price + "&state=Texas&token=" + client.token(price, "Texas");
            QCOMPARE(client.post(body).status, 303);
            QCOMPARE(client.post(body).status, 303);
        }
        PostgresConnection connection(url);
        QCOMPARE(single(connection, "SELECT COUNT(*) FROM submissions"), ProxiedSubmissions);
        QCOMPARE(countMismatches(connection), 0);
        const auto posted = QStringLiteral("\"POST /cgi-bin/vexo/vexo.exe\"");
        QVERIFY2(first.log().contains(posted), qPrintable(first.log()));
        QVERIFY2(second.log().contains(posted), qPrintable(second.log()));
    }

    void forwardedForFromTrustedProxiesOnly_data()
    {
        QTest::addColumn<bool>("trusted");
        QTest::newRow("nginx trusted") << true;
        QTest::newRow("nginx not trusted") << false;
    }

    // Clients behind nginx claim different addresses in X-Forwarded-For.
    // Believed only from a trusted proxy: then each is a client of its own
    // (its own allowance); otherwise all are the proxy, and with one
    // submission a minute each server lets one of them through.
    void forwardedForFromTrustedProxiesOnly()
    {
        QFETCH(bool, trusted);
        if (NginxProxy::binary().isEmpty())
            QSKIP("nginx is not installed (scripts/setup installs nginx-light)");
        const auto url = freshDatabase();
        QStringList extra { QStringLiteral("--rate-limit"), QStringLiteral("1") };
        if (trusted)
            extra << QStringLiteral("--trusted-proxy") << QStringLiteral("127.0.0.1");
        ServerProcess first(serverArguments(url, extra));
        ServerProcess second(serverArguments(url, extra));
        QVERIFY2(first.start(), qPrintable(first.log()));
        QVERIFY2(second.start(), qPrintable(second.log()));
        NginxProxy proxy;
        QVERIFY2(proxy.start({ first.port(), second.port() }), qPrintable(proxy.log()));

        const ServerClient client(proxy.port());
        int stored = 0;
        int limited = 0;
        for (int i = 0; i < ForgedClients; ++i) {
            const auto claimed = "X-Forwarded-For: 203.0.113." + QByteArray::number(i + 1) + "\r\n";
            const int status = client.submit(priceText(150 + i), "Ohio", claimed).status;
            QVERIFY2(status == 303 || status == 429, QByteArray::number(status).constData());
            (status == 303 ? stored : limited)++;
        }
        PostgresConnection connection(url);
        if (trusted) {
            QCOMPARE(stored, ForgedClients);
        } else {
            // The rate limit's counts are kept by each server, not shared.
            QVERIFY2(stored >= 1 && stored <= ServersBehindProxy,
                QByteArray::number(stored).constData());
            QCOMPARE(limited, ForgedClients - stored);
        }
        QCOMPARE(single(connection, "SELECT COUNT(*) FROM submissions"), stored);
    }
};

TOLLVANE_TEST_GUILESS_MAIN(TestServerPostgres);
} // namespace ServerPostgresTests

#include "tst_server_postgres.moc"
