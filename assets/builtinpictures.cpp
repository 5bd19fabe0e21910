#include "assets/builtinpictures.h"

#include "assets/decodeahead.h"

#include <QDir>
#include <QGuiApplication>
#include <QImageReader>

namespace {
const QString PicturesFolder = QStringLiteral(":/pictures/");
const QString PictureExtension = QStringLiteral(".jpg");
const QString IconStem = QStringLiteral(":/icons/tollvane");
const QString IconExtension = QStringLiteral(".png");
// Qt's name for a file drawn at twice the size.
const QString TwinSuffix = QStringLiteral("@2x");

// The pictures being decoded ahead, while their keeper lives.
std::weak_ptr<DecodeAhead> &decodingAhead()
{
    static std::weak_ptr<DecodeAhead> decoder;
    return decoder;
}

// The highest device pixel ratio of the screens, the one Qt itself picks
// "@2x" icons by.
qreal screensRatio()
{
    return qGuiApp ? qGuiApp->devicePixelRatio() : 1.0;
}
} // namespace

QPixmap BuiltInPictures::picture(const QString &name)
{
    return picture(name, screensRatio());
}

QPixmap BuiltInPictures::picture(const QString &name, qreal devicePixelRatio)
{
    return load(PicturesFolder + name, PictureExtension, devicePixelRatio);
}

std::shared_ptr<DecodeAhead> BuiltInPictures::decodeAhead()
{
    // The files picture() reads first at this density.
    const bool twins = screensRatio() >= HighDensityRatio;
    QStringList paths;
    const QStringList files = QDir(PicturesFolder).entryList(QDir::Files, QDir::Name);
    for (const QString &file : files) {
        const QString stem = file.chopped(PictureExtension.size());
        if (file.endsWith(PictureExtension) && stem.endsWith(TwinSuffix) == twins)
            paths.append(PicturesFolder + file);
    }
    auto decoder = std::make_shared<DecodeAhead>(paths);
    decodingAhead() = decoder;
    return decoder;
}

QPixmap BuiltInPictures::icon()
{
    return icon(screensRatio());
}

QPixmap BuiltInPictures::icon(qreal devicePixelRatio)
{
    return load(IconStem, IconExtension, devicePixelRatio);
}

QPixmap BuiltInPictures::load(const QString &stem, const QString &extension, qreal devicePixelRatio)
{
    if (devicePixelRatio >= HighDensityRatio) {
        QPixmap twin = QPixmap::fromImage(decode(stem + TwinSuffix + extension));
        if (!twin.isNull()) {
            // The image reader reads the ratio from the name too, unless told
            // not to by the environment; the picture's size must not depend on it.
            twin.setDevicePixelRatio(TwinRatio);
            return twin;
        }
    }
    return QPixmap::fromImage(decode(stem + extension));
}

QImage BuiltInPictures::decode(const QString &path)
{
    if (const std::shared_ptr<DecodeAhead> decoder = decodingAhead().lock())
        return decoder->take(path);
    return QImageReader(path).read();
}
