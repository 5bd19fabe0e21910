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

namespace {

// One set of the pictures: drawn at `ratio` device pixels per
// device-independent pixel and saved with Qt's "@2x" name suffix, so that Qt
// picks them on screens of that density.
struct PixelDensity
{
    int ratio;
    int jpegQuality;

    QString suffix() const { return ratio == 1 ? QString() : QStringLiteral("@%1x").arg(ratio); }
};

// At twice the density each JPEG block covers a quarter of the area, so a
// lower quality shows no more and keeps the built-in pictures small.
constexpr PixelDensity Densities[] = {
    { 1, AssetWriter::JpegQuality },
    { 2, 85 },
};

} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);

    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() != 2) {
        QTextStream(stderr) << QStringLiteral("usage: tollvane_assetgen <assets folder>")
                            << Qt::endl;
        return 2;
    }
    const QDir root(arguments.at(1));
    // The whole faces, as published; the program carries them cut down.
    const QString fontSources = root.filePath(QStringLiteral("fonts/sources"));
    if (!sketch::loadFonts(fontSources)) {
        QTextStream(stderr) << QStringLiteral("cannot load the fonts in ") << fontSources
                            << Qt::endl;
        return 1;
    }

    AssetWriter writer(root);
    for (const PixelDensity &density : Densities) {
        for (const NamedPicture &picture :
            ProductPictures::all(density.ratio) + ShowPictures::all(density.ratio)) {
            writer.writeJpeg(
                QStringLiteral("pictures/%1%2.jpg").arg(picture.name, density.suffix()),
                picture.image, density.jpegQuality);
        }
        const QImage icon = MedianCutPalette::toIndexed(
            IconPicture::draw(density.ratio * IconPicture::SmallSize));
        writer.writePng(QStringLiteral("icons/tollvane%1.png").arg(density.suffix()), icon);
        if (density.ratio == 1)
            writer.writeBytes(QStringLiteral("icons/tollvane.ico"), IcoFile::encode(icon));
    }
    writer.writePng(
        QStringLiteral("icons/tollvane-256.png"), IconPicture::draw(IconPicture::LargeSize));

    for (const CueSynthesizer::Cue &cue : CueSynthesizer::all())
        writer.writeBytes(QStringLiteral("sounds/%1.wav").arg(cue.name),
            WaveFile::encode(cue.samples, cue.sampleRate));

    return writer.failed() ? 1 : 0;
}
