#pragma once

#include "controls/bevel.h"

#include <QPixmap>
#include <QRect>
#include <QString>

class QColor;
class QFont;
class QWidget;
class Picture;
class TextLabel;
class PushButton;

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

    Bevel *bevel(const char *name, QRect geometry, Bevel::Shape shape, Bevel::Style style) const;
    // An auto-sized label: it takes the size of its text from `at`.
    TextLabel *label(const char *name, QPoint at, const QString &text, const QFont &font,
        const QColor &color) const;
    // A fixed label that wraps its text within its box.
    TextLabel *wrappedLabel(const char *name, QRect box, const QString &text, const QFont &font,
        const QColor &color) const;
    // A picture that takes the size of its image from `at`.
    Picture *picture(const char *name, QPoint at, const QPixmap &image) const;
    PushButton *button(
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
