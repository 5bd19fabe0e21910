#pragma once

#include <QColor>
#include <QDir>
#include <QImage>
#include <QString>
#include <QtGlobal>

// Compares rendered pictures with the reference PNGs in TOLLVANE_GOLDEN_DIR.
//
// Two pictures match when at most DifferingShare of their pixels differ by
// more than ChannelTolerance in any colour channel; that absorbs the small
// differences of JPEG decoding and antialiasing between machines. With
// TOLLVANE_UPDATE_GOLDENS=1 in the environment the rendered pictures are
// written as the new references instead.
namespace Golden {

constexpr int ChannelTolerance = 8;
constexpr double DifferingShare = 0.005;

inline bool updating()
{
    return qEnvironmentVariable("TOLLVANE_UPDATE_GOLDENS") == QStringLiteral("1");
}

inline bool near(QRgb a, QRgb b)
{
    return qAbs(qRed(a) - qRed(b)) <= ChannelTolerance
        && qAbs(qGreen(a) - qGreen(b)) <= ChannelTolerance
        && qAbs(qBlue(a) - qBlue(b)) <= ChannelTolerance;
}

// The differing pixels in red over a darkened copy of `actual`.
inline QImage differences(const QImage &actual, const QImage &expected, qsizetype *differing)
{
    QImage diff(actual.size(), QImage::Format_RGB32);
    *differing = 0;
    for (int y = 0; y < actual.height(); ++y) {
        for (int x = 0; x < actual.width(); ++x) {
            const QRgb seen = actual.pixel(x, y);
            if (near(seen, expected.pixel(x, y))) {
                const int grey = qGray(seen) / 3;
                diff.setPixel(x, y, qRgb(grey, grey, grey));
            } else {
                ++*differing;
                diff.setPixel(x, y, qRgb(255, 0, 0));
            }
        }
    }
    return diff;
}

// Returns an empty text when `rendered` matches the reference `name`.png, or
// when it has just been written as that reference; otherwise what differs,
// with the paths of the rendered picture and of a difference picture, both
// written to TOLLVANE_GOLDEN_FAILURE_DIR.
inline QString compare(const QImage &rendered, const QString &name)
{
    const QImage actual = rendered.convertToFormat(QImage::Format_RGB32);
    const QString reference
        = QDir(QString::fromUtf8(TOLLVANE_GOLDEN_DIR)).filePath(name + QStringLiteral(".png"));
    if (updating()) {
        if (!actual.save(reference))
            return QStringLiteral("could not write the reference %1").arg(reference);
        qInfo("golden: wrote %s (%dx%d)", qPrintable(reference), actual.width(), actual.height());
        return {};
    }

    const QImage expected = QImage(reference).convertToFormat(QImage::Format_RGB32);
    if (expected.isNull())
        return QStringLiteral("no reference picture %1; `make goldens` writes it").arg(reference);

    QString problem;
    QImage diff;
    if (expected.size() != actual.size()) {
        problem = QStringLiteral("rendered %1x%2, the reference is %3x%4")
                      .arg(actual.width())
                      .arg(actual.height())
                      .arg(expected.width())
                      .arg(expected.height());
    } else {
        qsizetype differing = 0;
        diff = differences(actual, expected, &differing);
        const qsizetype pixels = qsizetype(actual.width()) * actual.height();
        const auto allowed = qsizetype(double(pixels) * DifferingShare);
        if (differing <= allowed)
            return {};
        problem
            = QStringLiteral("%1 of %2 pixels differ by more than %3 in a channel (at most %4 may)")
                  .arg(differing)
                  .arg(pixels)
                  .arg(ChannelTolerance)
                  .arg(allowed);
    }

    const QDir failures(QString::fromUtf8(TOLLVANE_GOLDEN_FAILURE_DIR));
    failures.mkpath(QStringLiteral("."));
    const QString actualPath = failures.filePath(name + QStringLiteral("-actual.png"));
    actual.save(actualPath);
    QString message = QStringLiteral("%1 does not match %2: %3; rendered picture: %4")
                          .arg(name, reference, problem, actualPath);
    if (!diff.isNull()) {
        const QString diffPath = failures.filePath(name + QStringLiteral("-diff.png"));
        diff.save(diffPath);
        message += QStringLiteral(", differences in red: %1").arg(diffPath);
    }
    return message;
}

} // namespace Golden
