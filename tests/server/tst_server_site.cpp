// The website page and what it offers: the program's pictures built into
// the server, and the packages of a downloads folder, served byte for byte,
// in ranges, and never anything outside the folder.
#include "server_client.h"
#include "server_process.h"
#include "support/testsuite.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtEndian>
#include <QtTest>
#include <memory>

namespace ServerSiteTests {

namespace {
constexpr const char *Website = "/redir/vexo.htm";
constexpr qsizetype PackageBytes = 300 * 1000;
// Generous beside the one-second rescan the test asks for.
constexpr int RescanTimeoutMs = 15000;
const QString PlainName = QStringLiteral("tollvane_1.0.0.0_amd64.deb");
const QString SpacedName = QStringLiteral("tollvane extra_2.1_all.deb");
// Beside the downloads folder, for addresses that try to leave it.
const QString OutsideName = QStringLiteral("outside.deb");

QByteArray randomBytes(qsizetype size, quint32 seed)
{
    QRandomGenerator generator(seed);
    QByteArray bytes(size, Qt::Uninitialized);
    for (auto &byte : bytes)
        byte = static_cast<char>(generator.bounded(256));
    return bytes;
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// Where a PNG file's header holds its width and height (big-endian).
constexpr qsizetype PngWidthOffset = 16;
constexpr qsizetype PngHeightOffset = 20;

quint32 pngField(const QByteArray &bytes, qsizetype offset)
{
    return qFromBigEndian<quint32>(bytes.constData() + offset);
}

QByteArray sha256Hex(const QByteArray &bytes)
{
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex();
}
} // namespace

class TestServerSite : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_root;
    QMap<QString, QByteArray> m_packages;
    std::unique_ptr<ServerProcess> m_server;

    QString downloadsDir() const { return m_root.filePath(QStringLiteral("downloads")); }
    ServerClient client() const { return ServerClient(m_server->port()); }

    static QByteArray address(const QString &name)
    {
        return "/downloads/" + QUrl::toPercentEncoding(name);
    }

    // The website page of a server with --downloads folder.
    static QByteArray websiteWith(const QString &folder)
    {
        ServerProcess server { { QStringLiteral("--downloads"), folder } };
        if (!server.start())
            return {};
        return ServerClient(server.port()).get(Website).body;
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(QDir(m_root.path()).mkdir(QStringLiteral("downloads")));
        m_packages[PlainName] = randomBytes(PackageBytes, 1);
        m_packages[SpacedName] = randomBytes(PackageBytes / 3, 2);
        for (auto package = m_packages.cbegin(); package != m_packages.cend(); ++package)
            QVERIFY(writeFile(QDir(downloadsDir()).filePath(package.key()), package.value()));
        // Not offered: another kind of file, a hidden one, and a link that
        // leads out of the folder.
        QVERIFY(writeFile(QDir(downloadsDir()).filePath(QStringLiteral("notes.txt")), "notes"));
        QVERIFY(writeFile(QDir(downloadsDir()).filePath(QStringLiteral(".hidden_1_all.deb")), "x"));
        QVERIFY(writeFile(m_root.filePath(OutsideName), "outside the folder"));
        QVERIFY(QFile::link(m_root.filePath(OutsideName),
            QDir(downloadsDir()).filePath(QStringLiteral("linked_1_all.deb"))));
        m_server = std::make_unique<ServerProcess>(
            QStringList { QStringLiteral("--downloads"), downloadsDir() });
        QVERIFY2(m_server->start(), qPrintable(m_server->log()));
    }

    void packagesAreServedAsTheirFiles_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("version");
        QTest::newRow("plain name") << PlainName << QByteArray("1.0.0.0");
        QTest::newRow("name with a space") << SpacedName << QByteArray("2.1");
    }

    void packagesAreServedAsTheirFiles()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, version);
        const auto &bytes = m_packages[name];
        const auto reply = client().get(address(name));
        QCOMPARE(reply.status, 200);
        QVERIFY(reply.body == bytes);
        QCOMPARE(sha256Hex(reply.body), sha256Hex(bytes));
        QCOMPARE(reply.header("Content-Type"), QByteArray("application/vnd.debian.binary-package"));
        QCOMPARE(reply.header("Content-Length").toLongLong(), bytes.size());
        QCOMPARE(reply.header("ETag"), '"' + sha256Hex(bytes) + '"');
        QCOMPARE(reply.header("Accept-Ranges"), QByteArray("bytes"));
        QCOMPARE(
            reply.header("Content-Disposition"), "attachment; filename=\"" + name.toUtf8() + '"');

        // The page links it, with its version, size and SHA-256.
        const auto page = QString::fromUtf8(client().get(Website).body);
        const QRegularExpression entry(QStringLiteral("<li><a href=\"([^\"]+)\" download>%1</a>"
                                                      " <span class=\"note\">version ([^,]+), "
                                                      "([^<]+)</span><br><span class=\"note\">"
                                                      "SHA-256 <code class=\"hash\">([0-9a-f]+)<")
                                           .arg(QRegularExpression::escape(name)));
        const auto match = entry.match(page);
        QVERIFY2(match.hasMatch(), qPrintable(page));
        QCOMPARE(match.captured(1).toUtf8(), address(name));
        QCOMPARE(match.captured(2).toUtf8(), version);
        QCOMPARE(match.captured(3), QStringLiteral("%1 KB").arg(bytes.size() / 1000.0, 0, 'f', 1));
        QCOMPARE(match.captured(4).toUtf8(), sha256Hex(bytes));

        // A client that has it already is told so.
        const auto again
            = client().get(address(name), "If-None-Match: " + reply.header("ETag") + "\r\n");
        QCOMPARE(again.status, 304);
        QVERIFY(again.body.isEmpty());
    }

    void ranges_data()
    {
        QTest::addColumn<QByteArray>("headers");
        QTest::addColumn<int>("status");
        // The bytes expected, from and to (both included) of the package.
        QTest::addColumn<qsizetype>("first");
        QTest::addColumn<qsizetype>("last");
        const auto end = PackageBytes - 1;
        QTest::newRow("start") << QByteArray("Range: bytes=0-99\r\n") << 206 << qsizetype(0)
                               << qsizetype(99);
        QTest::newRow("resumed to the end")
            << QByteArray("Range: bytes=123456-\r\n") << 206 << qsizetype(123456) << end;
        QTest::newRow("last bytes")
            << QByteArray("Range: bytes=-500\r\n") << 206 << qsizetype(PackageBytes - 500) << end;
        QTest::newRow("same entity tag") << QByteArray("Range: bytes=10-19\r\nIf-Range: \"")
                + sha256Hex(randomBytes(PackageBytes, 1)) + "\"\r\n"
                                         << 206 << qsizetype(10) << qsizetype(19);
        QTest::newRow("another entity tag: whole")
            << QByteArray("Range: bytes=10-19\r\nIf-Range: \"0123\"\r\n") << 200 << qsizetype(0)
            << end;
        QTest::newRow("several ranges: whole")
            << QByteArray("Range: bytes=0-1,5-6\r\n") << 200 << qsizetype(0) << end;
        QTest::newRow("past the end")
            << QByteArray("Range: bytes=999999999-\r\n") << 416 << qsizetype(0) << qsizetype(-1);
    }

    void ranges()
    {
        QFETCH(QByteArray, headers);
        QFETCH(int, status);
        QFETCH(qsizetype, first);
        QFETCH(qsizetype, last);
        const auto &bytes = m_packages[PlainName];
        const auto reply = client().get(address(PlainName), headers);
        QCOMPARE(reply.status, status);
        if (status == 416) {
            QCOMPARE(reply.header("Content-Range"), "bytes */" + QByteArray::number(bytes.size()));
            return;
        }
        QVERIFY(reply.body == bytes.mid(first, last - first + 1));
        QCOMPARE(reply.header("Content-Length").toLongLong(), last - first + 1);
        if (status == 206) {
            QCOMPARE(reply.header("Content-Range"),
                QByteArray("bytes %1-%2/%3")
                    .replace("%1", QByteArray::number(first))
                    .replace("%2", QByteArray::number(last))
                    .replace("%3", QByteArray::number(bytes.size())));
        }
    }

    void nothingOutsideTheFolder_data()
    {
        QTest::addColumn<QByteArray>("target");
        QTest::newRow("dot dot") << QByteArray("/downloads/../outside.deb");
        QTest::newRow("encoded dot dot") << QByteArray("/downloads/%2e%2e/outside.deb");
        QTest::newRow("encoded slash") << QByteArray("/downloads/..%2Foutside.deb");
        QTest::newRow("all encoded") << QByteArray("/downloads/%2E%2E%2Foutside.deb");
        QTest::newRow("absolute") << "/downloads/" + m_root.filePath(OutsideName).toUtf8();
        QTest::newRow("encoded absolute")
            << "/downloads/" + QUrl::toPercentEncoding(m_root.filePath(OutsideName));
        QTest::newRow("link out of the folder") << QByteArray("/downloads/linked_1_all.deb");
        QTest::newRow("hidden file") << QByteArray("/downloads/.hidden_1_all.deb");
        QTest::newRow("not a package") << QByteArray("/downloads/notes.txt");
        QTest::newRow("the folder itself") << QByteArray("/downloads/");
        QTest::newRow("system file") << QByteArray("/downloads/%2Fetc%2Fpasswd");
    }

    void nothingOutsideTheFolder()
    {
        QFETCH(QByteArray, target);
        const auto reply = client().get(target);
        QCOMPARE(reply.status, 404);
        QVERIFY(!reply.body.contains("outside the folder"));
        QVERIFY(!reply.body.contains("root:"));
        const auto page = client().get(Website).body;
        QVERIFY(
            !page.contains("linked_1_all") && !page.contains("hidden") && !page.contains("notes"));
    }

    void noPackagesNoSection_data()
    {
        QTest::addColumn<QString>("folder");
        QTest::newRow("missing folder") << m_root.filePath(QStringLiteral("missing"));
        QTest::newRow("empty folder") << m_root.filePath(QStringLiteral("empty"));
    }

    void noPackagesNoSection()
    {
        QFETCH(QString, folder);
        QDir(m_root.path()).mkdir(QStringLiteral("empty"));
        const auto page = websiteWith(folder);
        QVERIFY(page.contains("<h2>Install it on Debian or Ubuntu</h2>"));
        QVERIFY(page.contains("make package"));
        QVERIFY(!page.contains("id=\"downloads\""));
        QVERIFY(!page.contains("/downloads/"));
    }

    // A package put in the folder (or taken out) while the server runs is
    // offered (or no longer) once the folder has been read again.
    void rescanFollowsTheFolder()
    {
        const QString folder = m_root.filePath(QStringLiteral("rescanned"));
        QVERIFY(QDir(m_root.path()).mkpath(QStringLiteral("rescanned")));
        ServerProcess server { { QStringLiteral("--downloads"), folder,
            QStringLiteral("--downloads-rescan"), QStringLiteral("1") } };
        QVERIFY2(server.start(), qPrintable(server.log()));
        const ServerClient client(server.port());
        const auto name = QStringLiteral("tollvane_9.9_amd64.deb");
        const auto offered = [&] { return client.get(Website).body.contains(address(name)); };
        QVERIFY(!offered());

        const auto bytes = randomBytes(PackageBytes / 10, 3);
        QVERIFY(writeFile(folder + QStringLiteral("/.partial"), bytes));
        QVERIFY(
            QFile::rename(folder + QStringLiteral("/.partial"), folder + QLatin1Char('/') + name));
        QTRY_VERIFY_WITH_TIMEOUT(offered(), RescanTimeoutMs);
        QVERIFY(client.get(address(name)).body == bytes);

        QVERIFY(QFile::remove(folder + QLatin1Char('/') + name));
        QTRY_VERIFY_WITH_TIMEOUT(!offered(), RescanTimeoutMs);
        QCOMPARE(client.get(address(name)).status, 404);
    }

    // Every picture on the page has its size and a text alternative, and is
    // served as the screenshot it was built from, to be cached for good.
    void picturesAreTheScreenshots()
    {
        const auto page = QString::fromUtf8(client().get(Website).body);
        const QRegularExpression image(
            QStringLiteral("<img src=\"/static/([a-z-]+)\\.([0-9a-f]{16})\\.png\" width=\"(\\d+)\" "
                           "height=\"(\\d+)\" alt=\"([^\"]+)\""));
        int pictures = 0;
        for (const auto &match : image.globalMatch(page)) {
            ++pictures;
            QFile screenshot(QStringLiteral(TOLLVANE_SCREENSHOTS_DIR "/") + match.captured(1)
                + QStringLiteral(".png"));
            QVERIFY2(screenshot.open(QIODevice::ReadOnly), qPrintable(screenshot.fileName()));
            const auto bytes = screenshot.readAll();
            QCOMPARE(match.captured(3).toUInt(), pngField(bytes, PngWidthOffset));
            QCOMPARE(match.captured(4).toUInt(), pngField(bytes, PngHeightOffset));
            QVERIFY(match.captured(5).size() > 20);
            QCOMPARE(match.captured(2).toUtf8(), sha256Hex(bytes).left(16));

            const auto reply = client().get(QStringLiteral("/static/%1.%2.png")
                                                .arg(match.captured(1), match.captured(2))
                                                .toUtf8());
            QCOMPARE(reply.status, 200);
            QVERIFY(reply.body == bytes);
            QCOMPARE(reply.header("Content-Type"), QByteArray("image/png"));
            QCOMPARE(
                reply.header("Cache-Control"), QByteArray("public, max-age=31536000, immutable"));
        }
        QCOMPARE(pictures, 4);
        // Another hash is not the picture.
        QCOMPARE(client().get("/static/main-intro.0000000000000000.png").status, 404);
    }

    void pageSaysWhatIsKept()
    {
        const auto page = client().get(Website).body;
        QVERIFY(page.contains("eleven everyday products"));
        QVERIFY(page.contains("<a href=\"/cgi-bin/vexo/vexo.exe\">"));
        QVERIFY(page.contains("sudo apt install ./" + PlainName.toUtf8()));
        QVERIFY(page.contains("Its price, its state and the time it came in. Not your address, "
                              "nor a hash"));
        QVERIFY(!page.contains("comparing gas prices"));
        QVERIFY(
            page.contains("<meta name=\"description\" content=\"Tollvane is a short desktop show"));
        QVERIFY(page.contains("<link rel=\"icon\" href=\"/static/tollvane."));
    }
};

TOLLVANE_TEST_GUILESS_MAIN(TestServerSite);
} // namespace ServerSiteTests

#include "tst_server_site.moc"
