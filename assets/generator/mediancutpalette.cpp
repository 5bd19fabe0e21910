/*
 * Reduces a picture to an indexed one in three steps. It counts each opaque colour, with alpha
 * forced to 255, in a histogram. It then cuts that set by repeated median splits and averages each
 * box into one palette entry. Finally it writes every pixel as index 0 if transparent, or as 1
 * plus its nearest palette entry. Sorting the distinct colours first and using a stable sort for
 * each split make the palette the same on every run, whatever order the hash yields.
 */
#include "mediancutpalette.h"

#include <QHash>
#include <QList>
#include <algorithm>
#include <array>
#include <climits>

namespace {

// Alpha of 128 or more counts as opaque, so an antialiased edge pixel at least half covered keeps
// its colour.
constexpr int OpaqueThreshold = 128;

// The colours of one box of the cut, each with its pixel count.
struct ColourBox
{
    QList<QRgb> colours;
    QList<int> counts;

    int channel(QRgb colour, int which) const
    {
        return which == 0 ? qRed(colour) : which == 1 ? qGreen(colour) : qBlue(colour);
    }

    // The channel with the widest range and that range.
    std::pair<int, int> widest() const
    {
        int best = 0;
        // Starting below zero lets a box whose colours agree in every channel still report channel
        // 0 with range 0.
        int bestRange = -1;
        for (int which = 0; which < 3; ++which) {
            int low = 255;
            int high = 0;
            for (QRgb colour : colours) {
                low = std::min(low, channel(colour, which));
                high = std::max(high, channel(colour, which));
            }
            if (high - low > bestRange) {
                best = which;
                bestRange = high - low;
            }
        }
        return { best, bestRange };
    }

    QRgb average() const
    {
        std::array<qint64, 3> sums {};
        qint64 total = 0;
        for (qsizetype i = 0; i < colours.size(); ++i) {
            for (int which = 0; which < 3; ++which)
                sums[size_t(which)] += qint64(channel(colours[i], which)) * counts[i];
            total += counts[i];
        }
        // Adding half the total before dividing rounds to nearest. The total is never zero here:
        // each histogram count is at least 1, and each box holds at least one colour.
        const auto mean = [&](int which) { return int((sums[size_t(which)] + total / 2) / total); };
        return qRgb(mean(0), mean(1), mean(2));
    }
};

QList<QRgb> cut(const QHash<QRgb, int> &histogram, int maxColours)
{
    QList<QRgb> distinct = histogram.keys();
    std::sort(distinct.begin(), distinct.end()); // a fixed order, whatever the hash does
    // With few enough colours, the exact colours are used and nothing is averaged.
    if (distinct.size() <= maxColours)
        return distinct;

    ColourBox all;
    for (QRgb colour : distinct) {
        all.colours.append(colour);
        all.counts.append(histogram.value(colour));
    }
    QList<ColourBox> boxes { all };
    while (boxes.size() < maxColours) {
        int split = -1;
        // Starting at 0 means only a box with some channel spread above zero is split; among equal
        // ranges, the earliest box wins.
        int widestRange = 0;
        for (qsizetype i = 0; i < boxes.size(); ++i) {
            const int range = boxes[i].colours.size() > 1 ? boxes[i].widest().second : 0;
            if (range > widestRange) {
                split = int(i);
                widestRange = range;
            }
        }
        // The cut stops when no box has any channel spread, and the palette then keeps the boxes
        // it has.
        if (split < 0)
            break;
        ColourBox box = boxes.takeAt(split);
        const int which = box.widest().first;
        QList<qsizetype> order(box.colours.size());
        for (qsizetype i = 0; i < order.size(); ++i)
            order[i] = i;
        std::stable_sort(order.begin(), order.end(), [&](qsizetype a, qsizetype b) {
            return box.channel(box.colours[a], which) < box.channel(box.colours[b], which);
        });
        ColourBox lower;
        ColourBox upper;
        // The split is at the median of distinct colours, not of pixels, so the pixel counts do
        // not move it. For example, five colours split into 2 and 3.
        const qsizetype middle = order.size() / 2;
        for (qsizetype i = 0; i < order.size(); ++i) {
            ColourBox &side = i < middle ? lower : upper;
            side.colours.append(box.colours[order[i]]);
            side.counts.append(box.counts[order[i]]);
        }
        // Both halves go to the end of the list, so the box order, and with it the palette order,
        // follows only the sequence of splits.
        boxes.append(lower);
        boxes.append(upper);
    }
    QList<QRgb> palette;
    for (const ColourBox &box : boxes)
        palette.append(box.average());
    return palette;
}

int nearest(const QList<QRgb> &palette, QRgb colour)
{
    int best = 0;
    int bestDistance = INT_MAX;
    for (qsizetype i = 0; i < palette.size(); ++i) {
        const int dr = qRed(palette[i]) - qRed(colour);
        const int dg = qGreen(palette[i]) - qGreen(colour);
        const int db = qBlue(palette[i]) - qBlue(colour);
        // The distance is squared RGB distance, at most 3 × 255² = 195075, which fits in an int.
        // The strict < keeps the first of equally near entries.
        const int distance = dr * dr + dg * dg + db * db;
        if (distance < bestDistance) {
            best = int(i);
            bestDistance = distance;
        }
    }
    return best;
}

} // namespace

QImage MedianCutPalette::toIndexed(const QImage &picture)
{
    // The picture is converted to non-premultiplied ARGB32 so that pixel() returns colour channels
    // not scaled by alpha.
    const QImage source = picture.convertToFormat(QImage::Format_ARGB32);
    QHash<QRgb, int> histogram;
    for (int y = 0; y < source.height(); ++y) {
        for (int x = 0; x < source.width(); ++x) {
            const QRgb pixel = source.pixel(x, y);
            if (qAlpha(pixel) >= OpaqueThreshold)
                ++histogram[pixel | 0xff000000u];
        }
    }

    // One slot is held back for transparent index 0, which leaves at most 255 opaque colours.
    const QList<QRgb> opaque = cut(histogram, MaxColours - 1);
    QList<QRgb> table { qRgba(0, 0, 0, 0) };
    table.append(opaque);

    QImage indexed(source.size(), QImage::Format_Indexed8);
    indexed.setColorTable(table);
    for (int y = 0; y < source.height(); ++y) {
        uchar *line = indexed.scanLine(y);
        for (int x = 0; x < source.width(); ++x) {
            const QRgb pixel = source.pixel(x, y);
            // Opaque pixels are shifted one past the transparent entry; for example, the palette
            // colour at position 2 is stored as index 3.
            line[x] = qAlpha(pixel) >= OpaqueThreshold
                ? uchar(1 + nearest(opaque, pixel | 0xff000000u))
                : uchar(TransparentIndex);
        }
    }
    return indexed;
}
