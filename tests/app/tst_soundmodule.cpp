#include "platform/soundmodule.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <QTest>
#include <cstring>
#include <link.h>

// The program starts without Qt Multimedia and loads it with the sound
// module. This test program links what the program's windows link, and
// nothing of the sound module.
class TestSoundModule : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void qtMultimediaComesWithTheModule();
    void withoutTheModuleCuesAreOff();
};

namespace {
bool isLoaded(const char *libraryName)
{
    auto visit = [](dl_phdr_info *info, size_t, void *name) -> int {
        return std::strstr(info->dlpi_name, static_cast<const char *>(name)) != nullptr;
    };
    return dl_iterate_phdr(visit, const_cast<char *>(libraryName)) != 0;
}

constexpr const char *QtMultimedia = "libQt6Multimedia.so";
} // namespace

void TestSoundModule::qtMultimediaComesWithTheModule()
{
    QVERIFY2(!isLoaded(QtMultimedia), "Qt Multimedia is loaded before the sound module");

    const std::unique_ptr<CueOutput> output = SoundModule::createOutput();
    QVERIFY2(output, "the sound module did not load (see the warning above)");
    QVERIFY(isLoaded(QtMultimedia));

    // Known cues are taken and unknown ones refused, sound device or not.
    QVERIFY(output->play(QStringLiteral("CLICK")));
    QVERIFY(!output->play(QStringLiteral("NO SUCH CUE")));
    output->stop();
}

void TestSoundModule::withoutTheModuleCuesAreOff()
{
    // Nowhere left to look but beside the test program, where it is not.
    const QStringList libraryPaths = QCoreApplication::libraryPaths();
    QCoreApplication::setLibraryPaths({});
    QCOMPARE(SoundModule::candidates().size(), 1);

    QTest::ignoreMessage(QtWarningMsg,
        QRegularExpression(
            QStringLiteral("^Sound cues are off: libtollvane_sound\\.so not found ")));
    const std::unique_ptr<CueOutput> output = SoundModule::createOutput();
    QCoreApplication::setLibraryPaths(libraryPaths);
    QVERIFY(!output);
}

QTEST_GUILESS_MAIN(TestSoundModule)
#include "tst_soundmodule.moc"
