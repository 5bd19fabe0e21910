#include "controls/formbuilder.h"

#include "controls/namedcolors.h"
#include "controls/timage.h"
#include "controls/tlabel.h"
#include "controls/trzbitbtn.h"

TBevel *FormBuilder::bevel(
    const char *name, QRect geometry, TBevel::Shape shape, TBevel::Style style) const
{
    auto *bevel = place<TBevel>(name, geometry);
    bevel->setShape(shape);
    bevel->setStyle(style);
    return bevel;
}

TLabel *FormBuilder::label(
    const char *name, QPoint at, const QString &text, const QFont &font, const QColor &color) const
{
    auto *label = place<TLabel>(name, QRect(at, QSize(0, 0)));
    label->setFont(font);
    label->setFontColor(color);
    label->setText(text);
    return label;
}

TLabel *FormBuilder::wrappedLabel(
    const char *name, QRect box, const QString &text, const QFont &font, const QColor &color) const
{
    auto *label = place<TLabel>(name, box);
    label->setAutoSize(false);
    label->setWordWrap(true);
    label->setFont(font);
    label->setFontColor(color);
    label->setText(text);
    return label;
}

TImage *FormBuilder::picture(const char *name, QPoint at, const QPixmap &image) const
{
    auto *picture = place<TImage>(name, QRect(at, QSize(0, 0)));
    picture->setPicture(image);
    return picture;
}

TRzBitBtn *FormBuilder::button(
    const char *name, QRect geometry, const QString &caption, const QColor &face) const
{
    auto *button = place<TRzBitBtn>(name, geometry);
    button->setText(caption);
    button->setColor(face);
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

void FormBuilder::setClassicColors(QWidget *form)
{
    QPalette colors = form->palette();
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
    form->setAutoFillBackground(true);
}

void FormBuilder::describe(QWidget *control, const QString &name, const QString &description)
{
    control->setAccessibleName(name);
    control->setAccessibleDescription(description);
}
