#pragma once

#include "namedpicture.h"

#include <QList>

// Draws the main window's other pictures: the gas pump "next" button, the
// dollar sign, the maker's logo and the finish screen's illustration.
class ShowPictures
{
public:
    static QList<NamedPicture> all();

    // A red fuel nozzle, the word NEXT and an arrow, on white to the edges.
    static QImage next();
    // A green dollar sign on yellow.
    static QImage dollar();
    // The maker's mark beside the words TARVO and Software.
    static QImage logo();
    // A hand holding a fuel nozzle in a car's filler neck.
    static QImage fillingUp();
};
