#pragma once

#include "namedpicture.h"

#include <QList>

// Draws the eleven product pictures of the comparison show, each at the
// size the show lays out times `pixelRatio` pixels, on a white ground.
class ProductPictures
{
public:
    static QList<NamedPicture> all(qreal pixelRatio);

    static QImage snapple(qreal pixelRatio);
    static QImage lipton(qreal pixelRatio);
    static QImage gatorade(qreal pixelRatio);
    static QImage oceanSpray(qreal pixelRatio);
    static QImage milk(qreal pixelRatio);
    static QImage stp(qreal pixelRatio);
    static QImage nyquil(qreal pixelRatio);
    static QImage pepto(qreal pixelRatio);
    static QImage whiteout(qreal pixelRatio);
    static QImage scope(qreal pixelRatio);
    static QImage water(qreal pixelRatio);
};
