/*
 * Writes generated files under a root folder. prepare() builds each full path, creates any missing
 * folders and prints the relative path to standard output. report() prints a failure to standard
 * error and sets the failed flag, and later writes still go ahead.
 */
#include "assetwriter.h"

#include <QFileInfo>
#include <QImage>
#include <QImageWriter>
#include <QSaveFile>
#include <QTextStream>

AssetWriter::AssetWriter(const QDir &root)
    : m_root(root)
{ }

void AssetWriter::writeJpeg(const QString &relativePath, const QImage &picture, int quality)
{
    const QString path = prepare(relativePath);
    QImageWriter writer(path, "jpeg");
    writer.setQuality(quality);
    // Gives baseline JPEG output, with no optimized encoding and no progressive scans.
    writer.setOptimizedWrite(false);
    writer.setProgressiveScanWrite(false);
    // Three colour components, no alpha.
    if (!writer.write(picture.convertToFormat(QImage::Format_RGB888)))
        report(path, writer.errorString());
}

void AssetWriter::writePng(const QString &relativePath, const QImage &picture)
{
    const QString path = prepare(relativePath);
    QImageWriter writer(path, "png");
    if (!writer.write(picture))
        report(path, writer.errorString());
}

void AssetWriter::writeBytes(const QString &relativePath, const QByteArray &bytes)
{
    const QString path = prepare(relativePath);
    QSaveFile file(path);
    // QSaveFile replaces the target only on commit(), so a short or failed write leaves any
    // earlier file intact.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        report(path, file.errorString());
}

QString AssetWriter::prepare(const QString &relativePath)
{
    const QString path = m_root.filePath(relativePath);
    m_root.mkpath(QFileInfo(relativePath).path());
    QTextStream(stdout) << relativePath << Qt::endl;
    return path;
}

void AssetWriter::report(const QString &path, const QString &problem)
{
    QTextStream(stderr) << path << QStringLiteral(": ") << problem << Qt::endl;
    m_failed = true;
}
