#pragma once

#include "controls/tbevel.h"

#include <QPixmap>
#include <QRect>
#include <QString>

class QColor;
class QFont;
class QWidget;
class TImage;
class TLabel;
class TRzBitBtn;

// Lays controls out on a form (or a panel of it): each control is created as
// a child, named, and put at its place with its settings. Later controls are
// stacked above earlier ones.
class FormBuilder
{
public:
    explicit FormBuilder(QWidget *parent)
        : m_parent(parent)
    { }

    template<typename Control> Control *place(const char *name, QRect geometry) const
    {
        auto *control = new Control(m_parent);
        control->setObjectName(QLatin1StringView(name));
        control->setGeometry(geometry);
        return control;
    }

    TBevel *bevel(const char *name, QRect geometry, TBevel::Shape shape, TBevel::Style style) const;
    // An auto-sized label: it takes the size of its text from `at`.
    TLabel *label(const char *name, QPoint at, const QString &text, const QFont &font,
        const QColor &color) const;
    // A fixed label that wraps its text within its box.
    TLabel *wrappedLabel(const char *name, QRect box, const QString &text, const QFont &font,
        const QColor &color) const;
    // A picture that takes the size of its image from `at`.
    TImage *picture(const char *name, QPoint at, const QPixmap &image) const;
    TRzBitBtn *button(
        const char *name, QRect geometry, const QString &caption, const QColor &face) const;

    // The classic 3D edge colours and black text, which the controls draw with.
    static void setClassicColors(QWidget *form);
    // Fills the form or panel with a colour; labels on it take the colour too.
    static void setColor(QWidget *form, const QColor &color);
    // What a screen reader says for a control.
    static void describe(QWidget *control, const QString &name, const QString &description);

private:
    QWidget *m_parent = nullptr;
};
