#include "assets/builtinpictures.h"

#include <QGuiApplication>
#include <QImageReader>

namespace {
const QString PicturesFolder = QStringLiteral(":/pictures/");
const QString PictureExtension = QStringLiteral(".jpg");
const QString IconStem = QStringLiteral(":/icons/tollvane");
const QString IconExtension = QStringLiteral(".png");
// Qt's name for a file drawn at twice the size.
const QString TwinSuffix = QStringLiteral("@2x");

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
        QPixmap twin = QPixmap::fromImage(QImageReader(stem + TwinSuffix + extension).read());
        if (!twin.isNull()) {
            // The image reader reads the ratio from the name too, unless told
            // not to by the environment; the picture's size must not depend on it.
            twin.setDevicePixelRatio(TwinRatio);
            return twin;
        }
    }
    return QPixmap::fromImage(QImageReader(stem + extension).read());
}
