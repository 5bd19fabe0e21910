/*
 * Builds a list of places where the sound module may be, then loads the first existing one that
 * yields a CueOutputFactory through QPluginLoader and returns that factory's output. Paths that do
 * not exist are skipped without a message. Load errors are collected and, together with a
 * not-found line when no path existed at all, reported as one warning before returning nullptr.
 */
#include "platform/soundmodule.h"

#include "sound/cueoutputfactory.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QPluginLoader>

namespace {
const QLatin1StringView ModuleDirFromProgram(TOLLVANE_SOUND_MODULE_DIR_FROM_PROGRAM);
const QLatin1StringView ModuleFileName(TOLLVANE_SOUND_MODULE_FILE_NAME);
const QLatin1StringView LibraryPathFolder(TOLLVANE_SOUND_MODULE_FOLDER);
} // namespace

QStringList SoundModule::candidates()
{
    QStringList paths;
    const QDir programDir(QCoreApplication::applicationDirPath());
    paths << QDir::cleanPath(programDir.filePath(ModuleDirFromProgram + u'/' + ModuleFileName));
    const QStringList libraryPaths = QCoreApplication::libraryPaths();
    for (const QString &libraryPath : libraryPaths)
        paths << QDir(libraryPath).filePath(LibraryPathFolder + u'/' + ModuleFileName);
    // A library path that repeats, or one that resolves to the program-relative place, would
    // otherwise be tried twice.
    paths.removeDuplicates();
    return paths;
}

std::unique_ptr<CueOutput> SoundModule::createOutput()
{
    QStringList failures;
    const QStringList paths = candidates();
    for (const QString &path : paths) {
        if (!QFileInfo::exists(path))
            continue;
        // Nothing unloads the module: QPluginLoader's destructor does not.
        QPluginLoader loader(path);
        if (auto *factory = qobject_cast<CueOutputFactory *>(loader.instance()))
            return factory->createOutput();
        // Reached only for a file that exists but fails to load or is no CueOutputFactory; later
        // candidates are still tried.
        failures << loader.errorString();
    }
    if (failures.isEmpty())
        failures
            << QStringLiteral("%1 not found (looked at %2)").arg(ModuleFileName, paths.join(u", "));
    qWarning("Sound cues are off: %ls", qUtf16Printable(failures.join(u"; ")));
    return nullptr;
}
