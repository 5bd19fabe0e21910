#pragma once

#include <QByteArray>

class QImage;

// Encodes one palette picture as a Windows icon file: a single image of
// 8 bits per pixel with a 256-entry palette and a 1-bit AND mask.
class IcoFile
{
public:
    // `indexed` is Format_Indexed8, at most 255 × 255; palette entries with
    // alpha 0 mark the transparent pixels.
    static QByteArray encode(const QImage &indexed);
};
