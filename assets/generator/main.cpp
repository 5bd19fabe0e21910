// Draws the built-in pictures and icon and synthesises the built-in sounds,
// writing them into the assets folder given as the only argument.

#include "assetwriter.h"
#include "cuesynthesizer.h"
#include "icofile.h"
#include "iconpicture.h"
#include "mediancutpalette.h"
#include "productpictures.h"
#include "showpictures.h"
#include "sketch.h"
#include "wavefile.h"

#include <QDir>
#include <QGuiApplication>
#include <QStringList>
#include <QTextStream>

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);

    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() != 2) {
        QTextStream(stderr) << QStringLiteral("usage: tollvane_assetgen <assets folder>") << Qt::endl;
        return 2;
    }
    const QDir root(arguments.at(1));
    if (!sketch::loadFonts(root.filePath(QStringLiteral("fonts")))) {
        QTextStream(stderr) << QStringLiteral("cannot load the fonts in ") << root.filePath(QStringLiteral("fonts"))
                            << Qt::endl;
        return 1;
    }

    AssetWriter writer(root);
    for (const NamedPicture &picture : ProductPictures::all() + ShowPictures::all())
        writer.writeJpeg(QStringLiteral("pictures/%1.jpg").arg(picture.name), picture.image);

    const QImage icon = MedianCutPalette::toIndexed(IconPicture::draw(IconPicture::SmallSize));
    writer.writePng(QStringLiteral("icons/tollvane.png"), icon);
    writer.writeBytes(QStringLiteral("icons/tollvane.ico"), IcoFile::encode(icon));
    writer.writePng(QStringLiteral("icons/tollvane-256.png"), IconPicture::draw(IconPicture::LargeSize));

    for (const CueSynthesizer::Cue &cue : CueSynthesizer::all())
        writer.writeBytes(QStringLiteral("sounds/%1.wav").arg(cue.name), WaveFile::encode(cue.samples, cue.sampleRate));

    return writer.failed() ? 1 : 0;
}
