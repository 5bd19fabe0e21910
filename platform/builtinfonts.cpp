#include "platform/builtinfonts.h"

#include <QFontDatabase>

#if TOLLVANE_HAVE_FONTCONFIG
#include <fontconfig/fontconfig.h>
#endif

const QString BuiltInFonts::DesignFamily = QStringLiteral("MS Sans Serif");
const QString BuiltInFonts::BuiltInFamily = QStringLiteral("DejaVu Sans Condensed");

void BuiltInFonts::leaveSystemFontsOut()
{
#if TOLLVANE_HAVE_FONTCONFIG
    // Qt's font database takes fontconfig's current configuration as it
    // finds it; an empty one set first is never replaced by the system's.
    if (FcConfig *empty = FcConfigCreate()) {
        FcConfigSetCurrent(empty);
        FcConfigDestroy(empty); // fontconfig keeps its own reference
    }
#endif
}

void BuiltInFonts::install()
{
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    QFontDatabase::addApplicationFont(QStringLiteral(":/fonts/DejaVuSansCondensed.ttf"));
    QFontDatabase::addApplicationFont(QStringLiteral(":/fonts/DejaVuSansCondensed-Bold.ttf"));
    QFont::insertSubstitution(DesignFamily, BuiltInFamily);
}

namespace {
// At large bold sizes the built-in face runs about 5% wider than the design
// face (308 px against 293 px for "Price per gallon = $10.32" at 24 px);
// tightening the spacing brings such lines back to their design width.
constexpr int LargeBoldPixelHeight = 24;
constexpr qreal LargeBoldSpacingPercent = 95;
} // namespace

QFont BuiltInFonts::font(int pixelHeight, QFont::Weight weight, bool underline)
{
    QFont font(DesignFamily);
    font.setPixelSize(pixelHeight);
    font.setWeight(weight);
    font.setUnderline(underline);
    font.setHintingPreference(QFont::PreferNoHinting);
    if (pixelHeight >= LargeBoldPixelHeight && weight >= QFont::Bold)
        font.setLetterSpacing(QFont::PercentageSpacing, LargeBoldSpacingPercent);
    return font;
}
