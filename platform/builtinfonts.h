#pragma once

#include <QFont>

// The sans font built into the program, which stands in for "MS Sans Serif"
// so that every text measures the same on every machine.
class BuiltInFonts
{
public:
    static const QString DesignFamily; // the family the windows ask for
    static const QString BuiltInFamily; // what the program supplies for it

    // Leaves the system's fonts out: fontconfig gets a configuration of its
    // own with no fonts in it, so Qt's font database knows the built-in faces
    // alone and never reads the system's configuration, which lists every
    // installed font (the largest single step before a first frame). For a
    // program that draws every text in the built-in faces; call it before
    // the application object is made. Without fontconfig it does nothing.
    static void leaveSystemFontsOut();

    // Registers the built-in font files and maps the design family to them.
    // Safe to call more than once.
    static void install();

    // The design family at a character height in pixels, with a fixed hinting
    // preference so widths do not depend on the desktop's font settings.
    static QFont font(
        int pixelHeight, QFont::Weight weight = QFont::Normal, bool underline = false);
};
