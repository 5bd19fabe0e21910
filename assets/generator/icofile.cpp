#include "icofile.h"

#include "littleendian.h"

#include <QImage>

using littleendian::putU16;
using littleendian::putU32;

namespace {

constexpr quint16 IconResourceType = 1;
constexpr int DirectorySize = 6;
constexpr int EntrySize = 16;
constexpr quint32 InfoHeaderSize = 40;
constexpr quint16 BitsPerPixel = 8;
constexpr int PaletteEntries = 256;

void putU8(QByteArray &bytes, int value)
{
    bytes.append(char(value));
}

// Bitmap rows are padded to a multiple of four bytes.
int rowBytes(int bits)
{
    return (bits + 31) / 32 * 4;
}

} // namespace

QByteArray IcoFile::encode(const QImage &indexed)
{
    Q_ASSERT(indexed.format() == QImage::Format_Indexed8);
    Q_ASSERT(indexed.colorCount() <= PaletteEntries);
    const int width = indexed.width();
    const int height = indexed.height();
    const int colourRow = rowBytes(width * BitsPerPixel);
    const int maskRow = rowBytes(width);
    const quint32 imageSize = quint32((colourRow + maskRow) * height);
    const quint32 resourceSize = InfoHeaderSize + PaletteEntries * 4 + imageSize;

    QByteArray bytes;
    // The directory and its one entry.
    putU16(bytes, 0);
    putU16(bytes, IconResourceType);
    putU16(bytes, 1);
    putU8(bytes, width);
    putU8(bytes, height);
    putU8(bytes, 0); // 0 means 256 colours
    putU8(bytes, 0);
    putU16(bytes, 1); // planes
    putU16(bytes, BitsPerPixel);
    putU32(bytes, resourceSize);
    putU32(bytes, DirectorySize + EntrySize);

    // The bitmap header; its height counts the colour rows and the mask rows.
    putU32(bytes, InfoHeaderSize);
    putU32(bytes, quint32(width));
    putU32(bytes, quint32(2 * height));
    putU16(bytes, 1);
    putU16(bytes, BitsPerPixel);
    putU32(bytes, 0); // uncompressed
    putU32(bytes, imageSize);
    putU32(bytes, 0);
    putU32(bytes, 0);
    putU32(bytes, PaletteEntries);
    putU32(bytes, 0);

    // Transparent entries become black: the screen is ANDed with the mask,
    // then XORed with the colour, which must leave it unchanged.
    for (int i = 0; i < PaletteEntries; ++i) {
        const QRgb colour = i < indexed.colorCount() ? indexed.color(i) : qRgb(0, 0, 0);
        const bool clear = qAlpha(colour) == 0;
        putU8(bytes, clear ? 0 : qBlue(colour));
        putU8(bytes, clear ? 0 : qGreen(colour));
        putU8(bytes, clear ? 0 : qRed(colour));
        putU8(bytes, 0);
    }

    // Colour rows then mask rows, both bottom-up.
    for (int y = height - 1; y >= 0; --y) {
        const uchar *line = indexed.constScanLine(y);
        bytes.append(reinterpret_cast<const char *>(line), width);
        bytes.append(QByteArray(colourRow - width, '\0'));
    }
    for (int y = height - 1; y >= 0; --y) {
        const uchar *line = indexed.constScanLine(y);
        QByteArray row(maskRow, '\0');
        for (int x = 0; x < width; ++x) {
            if (qAlpha(indexed.color(line[x])) == 0)
                row[x / 8] = char(uchar(row[x / 8]) | (0x80u >> (x % 8)));
        }
        bytes.append(row);
    }
    return bytes;
}
