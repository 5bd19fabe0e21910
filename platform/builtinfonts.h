#pragma once

#include <QFont>

// The sans font built into the program, which stands in for "MS Sans Serif"
// so that every text measures the same on every machine.
class BuiltInFonts
{
public:
    static const QString DesignFamily; // the family the windows ask for
    static const QString BuiltInFamily; // what the program supplies for it

    // Registers the built-in font files and maps the design family to them.
    // Safe to call more than once.
    static void install();

    // The design family at a character height in pixels, with a fixed hinting
    // preference so widths do not depend on the desktop's font settings.
    static QFont font(
        int pixelHeight, QFont::Weight weight = QFont::Normal, bool underline = false);
};
