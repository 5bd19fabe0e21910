#pragma once

#include "namedpicture.h"

#include <QList>

// Draws the eleven product pictures of the comparison show, each at the
// pixel size the show lays out, on a white ground.
class ProductPictures
{
public:
    static QList<NamedPicture> all();

    static QImage snapple();
    static QImage lipton();
    static QImage gatorade();
    static QImage oceanSpray();
    static QImage milk();
    static QImage stp();
    static QImage nyquil();
    static QImage pepto();
    static QImage whiteout();
    static QImage scope();
    static QImage water();
};
