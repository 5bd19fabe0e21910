/*
 * Checks the program's assets as built: each picture is a baseline JFIF JPEG of its size with a
 * twice-size twin showing the same drawing, each sound is short 8-bit mono PCM centred on silence,
 * the icons are palettes with hard transparency and the ICO matches the PNG, and the built-in
 * fonts hold just the kept characters while measuring and drawing like their source files. Small
 * readers of little- and big-endian fields and of JPEG marker segments serve the checks, and most
 * rows name the file to read through their data tag.
 */
#include "common/states.h"
#include "support/testsuite.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QPainterPath>
#include <QRawFont>
#include <QSet>
#include <QTest>
#include <QtEndian>
#include <algorithm>
#include <cstdlib>

namespace AssetsTests {

namespace {

// Files read from here are the source tree's, not the ":/" resources: the ICO, the 256-pixel icon
// and the uncut font sources.
const QString SourceAssets = QStringLiteral(TOLLVANE_ASSETS_SOURCE_DIR);
// The pictures and the icon drawn at twice the size carry this before the extension.
const QString TwinSuffix = QStringLiteral("@2x");
constexpr int TwinScale = 2;

// An unopened file yields an empty array, so callers test isEmpty rather than getting an error.
QByteArray readAll(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

// Little-endian fields; a field past the end of the bytes reads as 0.
quint16 u16(const QByteArray &bytes, qsizetype at)
{
    // Keeps at + 1 inside the bytes; a field running past the end reads as 0, which the following
    // comparisons then reject.
    if (at < 0 || at + 2 > bytes.size())
        return 0;
    return qFromLittleEndian<quint16>(bytes.constData() + at);
}

quint32 u32(const QByteArray &bytes, qsizetype at)
{
    if (at < 0 || at + 4 > bytes.size())
        return 0;
    return qFromLittleEndian<quint32>(bytes.constData() + at);
}
// Big-endian, as JPEG writes its lengths and sizes; callers keep at + 1 in range: the segment loop
// needs four bytes at at, the frame read six bytes of segment.
int bigU16(const QByteArray &bytes, qsizetype at)
{
    return (uchar(bytes[at]) << 8) | uchar(bytes[at + 1]);
}

// What the marker segments of a JPEG file say, read up to the start of scan.
struct JpegHeaders
{
    bool wellFormed = false;
    bool jfif = false;
    QList<int> frameMarkers; // the SOFn markers met, e.g. 0xC0
    int precision = 0;
    int width = 0;
    int height = 0;
    int components = 0;
};

// Walks the segments from just after the start-of-image marker; each is 0xFF, a marker byte and a
// two-byte length that counts itself but not the marker, so the next one starts at at + 2 +
// length: a length of 16 at offset 2 leads to offset 20.
JpegHeaders readJpegHeaders(const QByteArray &bytes)
{
    constexpr int StartOfImage = 0xD8;
    constexpr int StartOfScan = 0xDA;
    constexpr int App0 = 0xE0;
    JpegHeaders headers;
    // Anything not starting with the start-of-image marker stays not well formed.
    if (bytes.size() < 4 || uchar(bytes[0]) != 0xFF || uchar(bytes[1]) != StartOfImage)
        return headers;
    qsizetype at = 2;
    while (at + 4 <= bytes.size()) {
        if (uchar(bytes[at]) != 0xFF)
            return headers;
        const int marker = uchar(bytes[at + 1]);
        const int length = bigU16(bytes, at + 2);
        // A length running past the end stops the walk with wellFormed still false.
        if (at + 2 + length > bytes.size())
            return headers;
        // The segment body leaves out the length field: length - 2 bytes from at + 4.
        const QByteArray segment = bytes.mid(at + 4, length - 2);
        if (marker == App0 && segment.startsWith(QByteArrayView("JFIF\0", 5)))
            headers.jfif = true;
        // SOF0..SOF15, except DHT (C4), JPG (C8) and DAC (CC).
        if (marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8
            && marker != 0xCC) {
            headers.frameMarkers.append(marker);
            // A frame segment holds precision, then height, then width, then the component count,
            // height before width.
            if (segment.size() >= 6) {
                headers.precision = uchar(segment[0]);
                headers.height = bigU16(segment, 1);
                headers.width = bigU16(segment, 3);
                headers.components = uchar(segment[5]);
            }
        }
        // Past the start of scan comes entropy-coded data, not segments, so the walk ends here,
        // and only reaching it marks the file well formed.
        if (marker == StartOfScan) {
            headers.wellFormed = true;
            return headers;
        }
        at += 2 + length;
    }
    // The bytes ran out before any start of scan.
    return headers;
}

QString picturePath(const QString &suffix)
{
    return QStringLiteral(":/pictures/%1%2.jpg")
        .arg(QString::fromLatin1(QTest::currentDataTag()), suffix);
}

// `path` is a baseline JFIF JPEG of `size`, 8-bit, three components.
void verifyBaselineJpeg(const QString &path, QSize size)
{
    const QByteArray bytes = readAll(path);
    QVERIFY2(!bytes.isEmpty(), qPrintable(path));

    QBuffer buffer;
    buffer.setData(bytes);
    QImageReader reader(&buffer);
    // The buffer has no file name, so the reader finds the format from the bytes themselves, not
    // from an extension.
    QCOMPARE(reader.format(), QByteArray("jpeg"));
    QCOMPARE(reader.size(), size);
    const QImage image = reader.read();
    QVERIFY2(!image.isNull(), qPrintable(reader.errorString()));
    QCOMPARE(image.size(), size);

    const JpegHeaders headers = readJpegHeaders(bytes);
    QVERIFY(headers.wellFormed);
    QVERIFY(headers.jfif);
    QCOMPARE(headers.frameMarkers, QList<int> { 0xC0 }); // baseline only, no progressive SOF2
    QCOMPARE(headers.precision, 8);
    QCOMPARE(QSize(headers.width, headers.height), size);
    QCOMPARE(headers.components, 3);
}

// `twin`, brought down to the size of `picture`, is the same drawing: the
// two differ on average by a few levels of each colour, the way two
// renderings of one drawing do, and far less than different pictures do.
void verifyTwinShowsTheSame(const QImage &picture, const QImage &twin)
{
    // Averaged over pixels and the four channels, so a few badly differing pixels pass while a
    // different picture does not.
    constexpr double MostMeanDifference = 8.0; // of 255, over every channel
    // Both sides end as ARGB32 so that pixel() returns comparable values.
    const QImage one = picture.convertToFormat(QImage::Format_ARGB32);
    // Smooth scaling of an indexed picture crashes in Qt 6.4; colour first.
    const QImage other
        = twin.convertToFormat(QImage::Format_ARGB32_Premultiplied)
              .scaled(picture.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
              .convertToFormat(QImage::Format_ARGB32);
    QCOMPARE(other.size(), one.size());
    qint64 difference = 0;
    for (int y = 0; y < one.height(); ++y) {
        for (int x = 0; x < one.width(); ++x) {
            const QRgb a = one.pixel(x, y);
            const QRgb b = other.pixel(x, y);
            difference += std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b))
                + std::abs(qBlue(a) - qBlue(b)) + std::abs(qAlpha(a) - qAlpha(b));
        }
    }
    constexpr int Channels = 4;
    // Divided by every channel of every pixel: a picture of 82 by 170 gives 82 × 170 × 4 = 55760
    // values.
    const double mean = double(difference) / (double(one.width()) * one.height() * Channels);
    QVERIFY2(
        mean <= MostMeanDifference, qPrintable(QStringLiteral("mean difference %1").arg(mean)));
}

// The characters the built-in fonts are cut down to, from the build:
// "U+0020-007E,U+00A0-00FF,U+2026,...".
QList<char32_t> keptCharacters()
{
    // Each range is "U+first-last" or a single "U+code"; mid(2) drops "U+", and a single code
    // splits into one part, so first and last are equal and one character is added: "U+0020-007E"
    // gives 0x20 to 0x7E, 95 characters.
    QList<char32_t> characters;
    const QString ranges = QStringLiteral(TOLLVANE_FONT_CHARACTERS);
    for (const QString &range : ranges.split(QLatin1Char(','))) {
        const QStringList ends = range.mid(2).split(QLatin1Char('-'));
        const char32_t first = ends.constFirst().toUInt(nullptr, 16);
        const char32_t last = ends.constLast().toUInt(nullptr, 16);
        for (char32_t c = first; c <= last; ++c)
            characters.append(c);
    }
    return characters;
}

QString fontPath(const QString &folder, const QString &name)
{
    return folder + QStringLiteral("/%1.ttf").arg(name);
}

QString fontPath(const QString &folder)
{
    return fontPath(folder, QString::fromLatin1(QTest::currentDataTag()));
}

// Returns 0 where the lookup fails, the same index a font gives a character it lacks; one glyph
// slot is enough for one character.
quint32 glyphFor(const QRawFont &font, char32_t character)
{
    const QString text = QString::fromUcs4(&character, 1);
    quint32 glyph = 0;
    int count = 1;
    return font.glyphIndexesForChars(text.constData(), int(text.size()), &glyph, &count) ? glyph
                                                                                         : 0;
}

// Advances with kerning applied, so two equal lists show the kerning pairs survived the cutting as
// well as the widths.
QList<QPointF> kernedAdvances(const QRawFont &font, const QString &text)
{
    QList<quint32> glyphs = font.glyphIndexesForString(text);
    QList<QPointF> advances(glyphs.size());
    font.advancesForGlyphIndexes(
        glyphs.constData(), advances.data(), int(glyphs.size()), QRawFont::KernedAdvances);
    return advances;
}

} // namespace

// Each group of slots pairs a _data function, whose row tags name the asset files, with the test
// that reads them.
class TestAssets : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void picturesAreBaselineJpegOfTheirSize_data();
    void picturesAreBaselineJpegOfTheirSize();
    void picturesHaveTwinsOfTwiceTheSize_data();
    void picturesHaveTwinsOfTwiceTheSize();
    void soundsAreShortUnsignedMonoPcm_data();
    void soundsAreShortUnsignedMonoPcm();
    void iconIsAPaletteWithTransparency_data();
    void iconIsAPaletteWithTransparency();
    void iconTwinShowsTheSame();
    void windowsIconMatchesThePng();
    void desktopIconIsLargeWithTransparency();
    void fontsAreEmbedded_data();
    void fontsAreEmbedded();
    void fontsKeepTheMetricsOfTheirSources_data();
    void fontsKeepTheMetricsOfTheirSources();
};

// The sizes here are the single-size pictures; the twins are checked at twice them.
void TestAssets::picturesAreBaselineJpegOfTheirSize_data()
{
    QTest::addColumn<QSize>("size");
    const struct
    {
        const char *name;
        QSize size;
    } pictures[] = {
        { "SnappleImage", { 82, 170 } },
        { "LiptonImage", { 138, 170 } },
        { "GatoradeImage", { 55, 120 } },
        { "OceanSprayImage", { 79, 170 } },
        { "MilkImage", { 145, 170 } },
        { "STPImage", { 95, 170 } },
        { "NyquilImage", { 85, 170 } },
        { "PeptoImage", { 73, 169 } },
        { "WhiteoutImage", { 128, 142 } },
        { "ScopeImage", { 78, 170 } },
        { "WaterImage", { 87, 170 } },
        { "imgNext", { 75, 79 } },
        { "imgDollar", { 32, 30 } },
        { "TarvoLogo", { 120, 70 } },
        { "Image1", { 334, 193 } },
    };
    for (const auto &picture : pictures)
        QTest::newRow(picture.name) << picture.size;
}

void TestAssets::picturesAreBaselineJpegOfTheirSize()
{
    QFETCH(QSize, size);
    verifyBaselineJpeg(picturePath(QString()), size);
}

void TestAssets::picturesHaveTwinsOfTwiceTheSize_data()
{
    // The same rows, so each picture's twin is found by its tag with the suffix added.
    picturesAreBaselineJpegOfTheirSize_data();
}

void TestAssets::picturesHaveTwinsOfTwiceTheSize()
{
    QFETCH(QSize, size);
    verifyBaselineJpeg(picturePath(TwinSuffix), size * TwinScale);
    // A failed QVERIFY inside the helper returns only from the helper, so the test checks for it
    // before comparing pictures that may not load.
    if (QTest::currentTestFailed())
        return;
    verifyTwinShowsTheSame(QImage(picturePath(QString())), QImage(picturePath(TwinSuffix)));
}

void TestAssets::soundsAreShortUnsignedMonoPcm_data()
{
    QTest::addColumn<quint32>("sampleRate");
    QTest::addColumn<quint32>("sampleCount");
    // Counts are bytes of the data chunk, one per sample: CHCH's 21787 samples at 22050 Hz last
    // just under a second.
    QTest::newRow("SQRT") << 11025u << 1809u;
    QTest::newRow("CHCH") << 22050u << 21787u;
    QTest::newRow("CLICK") << 11025u << 2258u;
    QTest::newRow("DROP") << 11127u << 1648u;
}

void TestAssets::soundsAreShortUnsignedMonoPcm()
{
    QFETCH(quint32, sampleRate);
    QFETCH(quint32, sampleCount);
    const QString path
        = QStringLiteral(":/sounds/%1.wav").arg(QString::fromLatin1(QTest::currentDataTag()));
    const QByteArray bytes = readAll(path);
    QVERIFY2(bytes.size() > 12, qPrintable(path));
    QCOMPARE(bytes.left(4), QByteArray("RIFF"));
    // The RIFF size leaves out the eight bytes of "RIFF" and the size field itself.
    QCOMPARE(qsizetype(u32(bytes, 4)), bytes.size() - 8);
    QCOMPARE(bytes.mid(8, 4), QByteArray("WAVE"));

    QByteArray format;
    QByteArray data;
    // A chunk header needs eight bytes; each body is followed by a pad byte when its size is odd,
    // as the step below adds.
    for (qsizetype at = 12; at + 8 <= bytes.size();) {
        const QByteArray id = bytes.mid(at, 4);
        const quint32 size = u32(bytes, at + 4);
        QVERIFY2(at + 8 + qsizetype(size) <= bytes.size(), id.constData());
        if (id == "fmt ")
            format = bytes.mid(at + 8, size);
        else if (id == "data")
            data = bytes.mid(at + 8, size);
        at += 8 + size + size % 2;
    }
    // The first sixteen bytes follow the classic format layout: tag, channels, rate, bytes per
    // second, block align, bits per sample.
    QVERIFY(format.size() >= 16);
    QCOMPARE(u16(format, 0), quint16(1)); // PCM
    QCOMPARE(u16(format, 2), quint16(1)); // mono
    QCOMPARE(u32(format, 4), sampleRate);
    // At one byte per frame, bytes per second equal the sample rate.
    QCOMPARE(u32(format, 8), sampleRate); // bytes per second
    QCOMPARE(u16(format, 12), quint16(1)); // block align
    QCOMPARE(u16(format, 14), quint16(8));
    QCOMPARE(quint32(data.size()), sampleCount);

    // 8-bit PCM is unsigned: 128 is silence.
    constexpr int Silence = 128;
    constexpr int MaxSwing = 115; // about 90 % of full scale
    constexpr int AudibleSwing = 64; // half of full scale
    constexpr int OnsetSwing = 16;
    constexpr int OnsetMilliseconds = 10;
    int loudest = 0;
    qsizetype onset = -1;
    qint64 sum = 0;
    for (qsizetype i = 0; i < data.size(); ++i) {
        const int sample = uchar(data[i]);
        // The two extremes of an unsigned byte; a sample at either is taken as clipped.
        QVERIFY2(sample != 0 && sample != 255, qPrintable(QStringLiteral("clipped at %1").arg(i)));
        const int swing = std::abs(sample - Silence);
        loudest = std::max(loudest, swing);
        if (onset < 0 && swing >= OnsetSwing)
            onset = i;
        sum += sample;
    }
    QVERIFY2(loudest <= MaxSwing, qPrintable(QString::number(loudest)));
    QVERIFY2(loudest >= AudibleSwing, qPrintable(QString::number(loudest)));
    QVERIFY(onset >= 0);
    // The first clear swing must come within 10 ms: at 11025 Hz within sample 110, since 110 ×
    // 1000 ≤ 110250.
    QVERIFY2(onset * 1000 <= qsizetype(OnsetMilliseconds) * sampleRate,
        qPrintable(QString::number(onset)));
    // A mean within 2 levels of 128 means the wave has no steady offset from silence.
    QVERIFY2(std::abs(double(sum) / double(data.size()) - Silence) < 2.0,
        "the signal is not centred on 128");
}

void TestAssets::iconIsAPaletteWithTransparency_data()
{
    QTest::addColumn<int>("side");
    // The tag names the file; the twin is 64 pixels square.
    QTest::newRow("tollvane") << 32;
    QTest::newRow("tollvane@2x") << 32 * TwinScale;
}

void TestAssets::iconIsAPaletteWithTransparency()
{
    QFETCH(int, side);
    QImageReader reader(
        QStringLiteral(":/icons/%1.png").arg(QString::fromLatin1(QTest::currentDataTag())));
    QCOMPARE(reader.format(), QByteArray("png"));
    const QImage icon = reader.read();
    QVERIFY2(!icon.isNull(), qPrintable(reader.errorString()));
    QCOMPARE(icon.size(), QSize(side, side));
    QCOMPARE(icon.format(), QImage::Format_Indexed8);
    QVERIFY(icon.colorCount() <= 256);
    QVERIFY(icon.hasAlphaChannel());
    const int last = side - 1;
    // All four corners must be fully transparent.
    for (const QPoint corner :
        { QPoint(0, 0), QPoint(last, 0), QPoint(0, last), QPoint(last, last) })
        QCOMPARE(qAlpha(icon.pixel(corner)), 0);

    QSet<QRgb> colours;
    int opaque = 0;
    for (int y = 0; y < icon.height(); ++y) {
        for (int x = 0; x < icon.width(); ++x) {
            const QRgb pixel = icon.pixel(x, y);
            colours.insert(pixel);
            opaque += qAlpha(pixel) == 255 ? 1 : 0;
            QVERIFY(qAlpha(pixel) == 0 || qAlpha(pixel) == 255); // the ICO mask has no in-between
        }
    }
    QVERIFY(colours.size() <= 256);
    // More than a quarter opaque: over 256 of the 1024 pixels of the 32-pixel icon.
    QVERIFY2(opaque > side * side / 4, "the icon is almost empty");
}

void TestAssets::iconTwinShowsTheSame()
{
    verifyTwinShowsTheSame(QImage(QStringLiteral(":/icons/tollvane.png")),
        QImage(QStringLiteral(":/icons/tollvane@2x.png")));
}

void TestAssets::windowsIconMatchesThePng()
{
    const QByteArray ico = readAll(SourceAssets + QStringLiteral("/icons/tollvane.ico"));
    // A 6-byte directory and one 16-byte entry, then at least the 40-byte bitmap header.
    constexpr int Header = 6 + 16;
    QVERIFY(ico.size() > Header + 40);
    QCOMPARE(u16(ico, 0), quint16(0));
    QCOMPARE(u16(ico, 2), quint16(1)); // icon, not cursor
    QCOMPARE(u16(ico, 4), quint16(1)); // one image
    // The entry's width and height bytes, then its bit count at 12, image size at 14 and image
    // offset at 18.
    QCOMPARE(uchar(ico[6]), uchar(32));
    QCOMPARE(uchar(ico[7]), uchar(32));
    QCOMPARE(u16(ico, 12), quint16(8));
    const quint32 offset = u32(ico, 18);
    // The single image runs exactly to the end of the file.
    QCOMPARE(qsizetype(offset) + qsizetype(u32(ico, 14)), ico.size());
    QCOMPARE(u32(ico, offset), quint32(40)); // BITMAPINFOHEADER
    QCOMPARE(u32(ico, offset + 8), quint32(64)); // colour rows and mask rows
    QCOMPARE(u16(ico, offset + 14), quint16(8));
    QCOMPARE(u32(ico, offset + 32), quint32(256)); // palette entries

    QBuffer buffer;
    buffer.setData(ico);
    QImageReader reader(&buffer, "ico");
    const QImage decoded = reader.read().convertToFormat(QImage::Format_ARGB32);
    QVERIFY2(!decoded.isNull(), qPrintable(reader.errorString()));
    const QImage png
        = QImage(QStringLiteral(":/icons/tollvane.png")).convertToFormat(QImage::Format_ARGB32);
    QCOMPARE(decoded.size(), png.size());
    for (int y = 0; y < png.height(); ++y) {
        for (int x = 0; x < png.width(); ++x) {
            const QRgb want = png.pixel(x, y);
            const QRgb got = decoded.pixel(x, y);
            QCOMPARE(qAlpha(got), qAlpha(want));
            // Under a transparent pixel the colour is not shown, so there only the alpha must
            // agree.
            if (qAlpha(want) != 0)
                QCOMPARE(got, want);
        }
    }
}

void TestAssets::desktopIconIsLargeWithTransparency()
{
    const QImage icon(SourceAssets + QStringLiteral("/icons/tollvane-256.png"));
    QCOMPARE(icon.size(), QSize(256, 256));
    QVERIFY(icon.hasAlphaChannel());
    QCOMPARE(qAlpha(icon.pixel(0, 0)), 0);
    // The corner is transparent and the centre opaque.
    QCOMPARE(qAlpha(icon.pixel(128, 128)), 255);
}

void TestAssets::fontsAreEmbedded_data()
{
    QTest::addColumn<bool>("bold");
    QTest::newRow("DejaVuSansCondensed") << false;
    QTest::newRow("DejaVuSansCondensed-Bold") << true;
}

void TestAssets::fontsAreEmbedded()
{
    QFETCH(bool, bold);
    const QByteArray bytes = readAll(fontPath(QStringLiteral(":/fonts")));
    QVERIFY2(!bytes.isEmpty(), qPrintable(fontPath(QStringLiteral(":/fonts"))));
    constexpr qreal PixelSize = 12;
    const QRawFont font(bytes, PixelSize);
    QVERIFY(font.isValid());
    QCOMPARE(font.familyName(), QStringLiteral("DejaVu Sans"));
    // The row says whether this file is the bold one; the weight decides.
    QCOMPARE(font.weight() >= QFont::Bold, bold);

    // Cut down to what the program can show: every kept character, so every
    // state name, and not the rest of the source's thousands.
    for (const char32_t character : keptCharacters())
        QVERIFY2(font.supportsCharacter(character), qPrintable(QString::number(character, 16)));
    for (const std::string_view state : Tollvane::StateList) {
        for (const char c : state)
            QVERIFY2(font.supportsCharacter(QLatin1Char(c)), state.data());
    }
    // A character the source has and the cut font must not, showing the font was cut down.
    constexpr char32_t CyrillicZhe = 0x0416;
    const QRawFont source(
        readAll(fontPath(SourceAssets + QStringLiteral("/fonts/sources"))), PixelSize);
    QVERIFY(source.supportsCharacter(CyrillicZhe));
    QVERIFY(!font.supportsCharacter(CyrillicZhe));
}

void TestAssets::fontsKeepTheMetricsOfTheirSources_data()
{
    QTest::addColumn<QString>("font");
    QTest::addColumn<QFont::HintingPreference>("hinting");
    // Each font is checked both without hinting and with full hinting.
    for (const char *font : { "DejaVuSansCondensed", "DejaVuSansCondensed-Bold" }) {
        QTest::addRow("%s, unhinted", font) << QString::fromLatin1(font) << QFont::PreferNoHinting;
        QTest::addRow("%s, hinted", font) << QString::fromLatin1(font) << QFont::PreferFullHinting;
    }
}

// Each kept character draws and measures as in the source at the program's
// text sizes, hinted or not, and the kerned line of every state name is
// as wide: texts keep their widths and their pixels.
void TestAssets::fontsKeepTheMetricsOfTheirSources()
{
    QFETCH(QString, font);
    QFETCH(QFont::HintingPreference, hinting);
    const QByteArray builtInBytes = readAll(fontPath(QStringLiteral(":/fonts"), font));
    const QByteArray sourceBytes
        = readAll(fontPath(SourceAssets + QStringLiteral("/fonts/sources"), font));
    QVERIFY(!builtInBytes.isEmpty() && !sourceBytes.isEmpty());

    QString lines = QStringLiteral("AVAWAYATToTyWaYoLTPAFAV. \u00A9 2000 $10.32 ");
    for (const std::string_view state : Tollvane::StateList)
        lines += QString::fromLatin1(state.data(), qsizetype(state.size())) + QLatin1Char(' ');

    for (const int pixelSize : { 11, 13, 16, 19, 24 }) {
        const QRawFont builtIn(builtInBytes, pixelSize, hinting);
        const QRawFont source(sourceBytes, pixelSize, hinting);
        QVERIFY(builtIn.isValid() && source.isValid());
        // Line spacing must match as well, or text would move up or down.
        QCOMPARE(builtIn.ascent(), source.ascent());
        QCOMPARE(builtIn.descent(), source.descent());
        QCOMPARE(builtIn.leading(), source.leading());
        for (const char32_t character : keptCharacters()) {
            const quint32 kept = glyphFor(builtIn, character);
            const quint32 whole = glyphFor(source, character);
            const QByteArray what = QByteArray::number(uint(character), 16) + " at "
                + QByteArray::number(pixelSize) + " px";
            // A kept character must have its own glyph; a glyph index of 0 would compare missing
            // glyphs against each other.
            QCOMPARE_NE(kept, 0u);
            // Glyph numbers differ between the cut and the whole file, so each side is asked for
            // its own glyph of the same character.
            QVERIFY2(builtIn.advancesForGlyphIndexes({ kept })
                    == source.advancesForGlyphIndexes({ whole }),
                what.constData());
            QVERIFY2(builtIn.pathForGlyph(kept) == source.pathForGlyph(whole), what.constData());
        }
        QCOMPARE(kernedAdvances(builtIn, lines), kernedAdvances(source, lines));
    }
}

TOLLVANE_TEST_MAIN(TestAssets);
} // namespace AssetsTests

#include "tst_assets.moc"
