#pragma once

#include <QDir>
#include <QString>

class QByteArray;
class QImage;

// Writes the generated files into the assets folder and remembers whether
// any of them failed.
class AssetWriter
{
public:
    static constexpr int JpegQuality = 90;

    explicit AssetWriter(const QDir &root);

    // `relativePath` is relative to the assets folder, e.g. "pictures/Image1.jpg".
    void writeJpeg(const QString &relativePath, const QImage &picture, int quality = JpegQuality);
    void writePng(const QString &relativePath, const QImage &picture);
    void writeBytes(const QString &relativePath, const QByteArray &bytes);

    bool failed() const { return m_failed; }

private:
    QString prepare(const QString &relativePath);
    void report(const QString &path, const QString &problem);

    QDir m_root;
    bool m_failed = false;
};
