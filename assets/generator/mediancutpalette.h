#pragma once

#include <QImage>

// Reduces a picture with binary transparency to an 8-bit palette picture.
//
// Index 0 is the transparent colour (black with alpha 0); the opaque colours
// share the other 255 entries, chosen by median cut when there are more.
class MedianCutPalette
{
public:
    static constexpr int TransparentIndex = 0;
    static constexpr int MaxColours = 256;

    // Pixels with alpha below half are transparent, the rest opaque.
    static QImage toIndexed(const QImage &picture);
};
