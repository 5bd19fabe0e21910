/*
 * Creates each control as a child of one parent through place(), which names it and sets its
 * geometry; the other helpers then add the settings for each kind of control. The static helpers
 * change the palette and accessible text of widgets that already exist.
 */
#include "controls/formbuilder.h"

#include "controls/namedcolors.h"
#include "controls/picture.h"
#include "controls/pushbutton.h"
#include "controls/textlabel.h"

Bevel *FormBuilder::bevel(
    const char *name, QRect geometry, Bevel::Shape shape, Bevel::Style style) const
{
    auto *bevel = place<Bevel>(name, geometry);
    bevel->setShape(shape);
    bevel->setStyle(style);
    return bevel;
}

TextLabel *FormBuilder::label(
    const char *name, QPoint at, const QString &text, const QFont &font, const QColor &color) const
{
    // The zero size is only a start, since an auto-sized label takes its size from its text.
    auto *label = place<TextLabel>(name, QRect(at, QSize(0, 0)));
    label->setFont(font);
    label->setFontColor(color);
    label->setText(text);
    return label;
}

TextLabel *FormBuilder::wrappedLabel(
    const char *name, QRect box, const QString &text, const QFont &font, const QColor &color) const
{
    auto *label = place<TextLabel>(name, box);
    // Auto-size is turned off so that the given box stays and the text wraps inside it.
    label->setAutoSize(false);
    label->setWordWrap(true);
    label->setFont(font);
    label->setFontColor(color);
    label->setText(text);
    return label;
}

Picture *FormBuilder::picture(const char *name, QPoint at, const QPixmap &image) const
{
    // The zero size is only a start, since the picture takes its size from its image.
    auto *picture = place<Picture>(name, QRect(at, QSize(0, 0)));
    picture->setPicture(image);
    return picture;
}

PushButton *FormBuilder::button(
    const char *name, QRect geometry, const QString &caption, const QColor &face) const
{
    auto *button = place<PushButton>(name, geometry);
    button->setText(caption);
    button->setColor(face);
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

void FormBuilder::setClassicColors(QWidget *form)
{
    QPalette colors = form->palette();
    // Light, Dark and Shadow carry the classic 3D edge shades that the controls draw with.
    colors.setColor(QPalette::Light, NamedColors::Highlight3D);
    colors.setColor(QPalette::Dark, NamedColors::Shadow3D);
    colors.setColor(QPalette::Shadow, NamedColors::Black);
    colors.setColor(QPalette::WindowText, NamedColors::Black);
    form->setPalette(colors);
}

void FormBuilder::setColor(QWidget *form, const QColor &color)
{
    QPalette colors = form->palette();
    colors.setColor(QPalette::Window, color);
    form->setPalette(colors);
    // Without auto-fill, a child widget does not paint its Window colour, while child labels still
    // inherit the palette.
    form->setAutoFillBackground(true);
}

void FormBuilder::describe(QWidget *control, const QString &name, const QString &description)
{
    // Both strings are what a screen reader announces for the control.
    control->setAccessibleName(name);
    control->setAccessibleDescription(description);
}
