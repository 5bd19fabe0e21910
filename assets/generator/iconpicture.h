#pragma once

#include <QImage>

// Draws the program icon, a red gas pump with a dollar coin, on a
// transparent ground at any square size.
class IconPicture
{
public:
    static constexpr int SmallSize = 32;
    static constexpr int LargeSize = 256;

    static QImage draw(int size);
};
