#pragma once

#include <QPixmap>
#include <QString>

// Loads the pictures and the icon built into the program at the density of
// the screen: where a screen has 1.5 device pixels or more to the
// device-independent pixel, the twin drawn at twice the size (its name ends
// in "@2x"), which paints at the picture's own size, sharp.
class BuiltInPictures
{
public:
    // The device pixel ratio from which the twins drawn at twice the size are used.
    static constexpr qreal HighDensityRatio = 1.5;
    // How many device pixels the twins have to the device-independent pixel, each way.
    static constexpr qreal TwinRatio = 2.0;

    // ":/pictures/<name>.jpg", e.g. "Image1", for the screens the program
    // shows on, or for a screen of `devicePixelRatio`.
    static QPixmap picture(const QString &name);
    static QPixmap picture(const QString &name, qreal devicePixelRatio);

    // The program icon, ":/icons/tollvane.png".
    static QPixmap icon();
    static QPixmap icon(qreal devicePixelRatio);

private:
    static QPixmap load(const QString &stem, const QString &extension, qreal devicePixelRatio);
};
