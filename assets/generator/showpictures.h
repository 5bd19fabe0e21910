#pragma once

#include "namedpicture.h"

#include <QList>

// Draws the main window's other pictures: the gas pump "next" button, the
// dollar sign, the maker's logo and the finish screen's illustration, each at
// its laid-out size times `pixelRatio` pixels.
class ShowPictures
{
public:
    static QList<NamedPicture> all(qreal pixelRatio);

    // A red fuel nozzle, the word NEXT and an arrow, on white to the edges.
    static QImage next(qreal pixelRatio);
    // A green dollar sign on yellow.
    static QImage dollar(qreal pixelRatio);
    // The maker's mark beside the words TARVO and Software.
    static QImage logo(qreal pixelRatio);
    // A hand holding a fuel nozzle in a car's filler neck.
    static QImage fillingUp(qreal pixelRatio);
};
