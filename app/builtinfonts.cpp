/*
 * Registers the bundled condensed faces once and maps the design-time family name onto them. Fonts
 * that font() builds from that name then fall back to the bundled faces wherever the design family
 * is missing.
 */
#include "app/builtinfonts.h"

#include <QFontDatabase>

const QString BuiltInFonts::DesignFamily = QStringLiteral("MS Sans Serif");
const QString BuiltInFonts::BuiltInFamily = QStringLiteral("DejaVu Sans Condensed");

void BuiltInFonts::install()
{
    // The function-local flag turns every call after the first into a no-op, so the fonts and the
    // substitution are added only once.
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    QFontDatabase::addApplicationFont(QStringLiteral(":/fonts/DejaVuSansCondensed.ttf"));
    QFontDatabase::addApplicationFont(QStringLiteral(":/fonts/DejaVuSansCondensed-Bold.ttf"));
    QFont::insertSubstitution(DesignFamily, BuiltInFamily);
}

QFont BuiltInFonts::font(int pixelHeight, QFont::Weight weight, bool underline)
{
    QFont font(DesignFamily);
    font.setPixelSize(pixelHeight);
    font.setWeight(weight);
    font.setUnderline(underline);
    font.setHintingPreference(QFont::PreferNoHinting);
    return font;
}
