#include "controls/dropdownlist.h"

#include "controls/classicpainting.h"
#include "controls/fixedrowdelegate.h"
#include "controls/namedcolors.h"

#include <QApplication>
#include <QKeyEvent>
#include <QListView>
#include <QPainter>
#include <algorithm>
#include <optional>
#include <qdrawutil.h>

using namespace Qt::StringLiterals;

namespace {

constexpr Qt::GlobalColor FieldColor = Qt::black;
constexpr Qt::GlobalColor TextColor = Qt::white;

// QComboBox selects the first item when an empty list is filled, unless it
// has a placeholder; a blank one keeps the field empty.
const QString BlankPlaceholder = u" "_s;

// Styles such as Fusion show a non-editable list as a menu over the field,
// which ignores maxVisibleItems; this keeps it a list dropped below it, with
// a light edge that shows on a dark window.
const QString DropDownStyleSheet
    = u"QComboBox { combobox-popup: 0; }"
      "QComboBox QAbstractItemView { border: 1px solid %1; }"_s.arg(NamedColors::Silver.name());

// The classic look: a sunken 2-pixel edge, the field, and a raised button
// with a small black arrow at the right, in the classic silver.
constexpr int EdgeWidth = 2;
constexpr int TextIndent = 2;

// How a navigation key moves the selection; the one list of those keys.
enum class Step { Previous, Next, PageBack, PageForward, First, Last };

std::optional<Step> navigationStep(int key)
{
    switch (key) {
    case Qt::Key_Up:
    case Qt::Key_Left:
        return Step::Previous;
    case Qt::Key_Down:
    case Qt::Key_Right:
        return Step::Next;
    case Qt::Key_PageUp:
        return Step::PageBack;
    case Qt::Key_PageDown:
        return Step::PageForward;
    case Qt::Key_Home:
        return Step::First;
    case Qt::Key_End:
        return Step::Last;
    default:
        return std::nullopt;
    }
}

bool isPrintable(const QString &text)
{
    return !text.isEmpty()
        && std::all_of(text.begin(), text.end(), [](QChar c) { return c.isPrint(); });
}

} // namespace

DropDownList::DropDownList(QWidget *parent)
    : QComboBox(parent)
{
    setEditable(false);
    setPlaceholderText(BlankPlaceholder);
    setStyleSheet(DropDownStyleSheet);

    QPalette colors = palette();
    for (const auto role : { QPalette::Base, QPalette::Window, QPalette::Button })
        colors.setColor(role, FieldColor);
    for (const auto role :
        { QPalette::Text, QPalette::WindowText, QPalette::ButtonText, QPalette::PlaceholderText })
        colors.setColor(role, TextColor);
    setPalette(colors);

    auto *list = new QListView(this);
    list->setUniformItemSizes(true);
    list->setItemDelegate(new FixedRowDelegate(ItemHeight, list));
    list->setPalette(colors);
    setView(list);
    setMaxVisibleItems(VisibleItems);
    // Installed after the combo box's own filter, so it sees keys first.
    view()->installEventFilter(this);
}

bool DropDownList::isDroppedDown() const
{
    return view()->isVisible();
}

void DropDownList::showPopup()
{
    QComboBox::showPopup();
    // With nothing chosen yet, nothing in the open list is highlighted.
    if (currentIndex() < 0) {
        view()->selectionModel()->clear();
        view()->setCurrentIndex(QModelIndex());
    }
}

QRect DropDownList::fieldRect() const
{
    return rect().adjusted(EdgeWidth, EdgeWidth, -EdgeWidth, -EdgeWidth);
}

QRect DropDownList::buttonRect() const
{
    const QRect field = fieldRect();
    const int side = field.height();
    return QRect(field.right() - side + 1, field.top(), side, side);
}

void DropDownList::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    drawFrame(painter);
    drawText(painter);
    drawButton(painter);
}

void DropDownList::drawFrame(QPainter &painter) const
{
    const QBrush field = palette().base();
    qDrawWinPanel(&painter, rect(), palette(), true, &field);
}

void DropDownList::drawText(QPainter &painter) const
{
    QRect text = fieldRect();
    text.setRight(buttonRect().left() - 1);
    QColor color = palette().color(QPalette::Text);
    if (hasFocus() && !isDroppedDown()) {
        // The focused field shows its text selected, as a classic list does.
        const QRect highlight = text.adjusted(1, 1, -1, -1);
        painter.fillRect(highlight, NamedColors::Navy);
        color = Qt::white;
    }
    painter.setPen(color);
    painter.setFont(font());
    painter.drawText(
        text.adjusted(TextIndent, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, currentText());
}

void DropDownList::drawButton(QPainter &painter) const
{
    const QRect button = buttonRect();
    const QBrush face(NamedColors::Silver);
    qDrawWinButton(&painter, button, palette(), false, &face);
    ClassicPainting::drawArrow(painter, button, ClassicPainting::Arrow::Down);
}

void DropDownList::keyPressEvent(QKeyEvent *event)
{
    if (searchKey(*event, false) || moveSelection(*event)) {
        event->accept();
        return;
    }
    // QComboBox would start its own search on the text of a key such as
    // Ctrl+N or Alt+N; those are left to the window instead.
    if (isPrintable(event->text())) {
        event->ignore();
        return;
    }
    QComboBox::keyPressEvent(event);
}

bool DropDownList::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == view() && event->type() == QEvent::KeyPress
        && searchKey(static_cast<const QKeyEvent &>(*event), true)) {
        event->accept();
        return true;
    }
    return QComboBox::eventFilter(watched, event);
}

bool DropDownList::searchKey(const QKeyEvent &event, bool droppedDown)
{
    if (navigationStep(event.key())) {
        // Forget the search but let the key move the selection as usual.
        m_search.reset();
        return false;
    }
    constexpr auto CommandModifiers = Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier;
    if (event.modifiers() & CommandModifiers || !isPrintable(event.text()))
        return false;
    for (const QChar typed : event.text()) {
        const int row = m_search.extend(typed, *model(), modelColumn(), rootModelIndex());
        if (row < 0) {
            QApplication::beep();
            Q_EMIT searchFailed();
        } else {
            selectFound(row, droppedDown);
        }
    }
    return true;
}

// On the closed list, every arrow key, Home, End, Page Up and Page Down move
// the selection; left and up go towards the top. With nothing selected yet,
// a step either way selects the first entry.
bool DropDownList::moveSelection(const QKeyEvent &event)
{
    if (event.modifiers() & ~Qt::KeypadModifier || count() == 0)
        return false;
    const std::optional<Step> step = navigationStep(event.key());
    if (!step)
        return false;
    const int last = count() - 1;
    const int page = std::max(maxVisibleItems() - 1, 1);
    const int current = currentIndex();
    int target = current;
    switch (*step) {
    case Step::Previous:
        target = current - 1;
        break;
    case Step::Next:
        target = current + 1;
        break;
    case Step::PageBack:
        target = current - page;
        break;
    case Step::PageForward:
        target = current + page;
        break;
    case Step::First:
        target = 0;
        break;
    case Step::Last:
        target = last;
        break;
    }
    setCurrentIndex(current < 0 ? 0 : std::clamp(target, 0, last));
    return true;
}

void DropDownList::selectFound(int row, bool droppedDown)
{
    if (droppedDown) {
        const QModelIndex index = model()->index(row, modelColumn(), rootModelIndex());
        view()->setCurrentIndex(index);
        view()->scrollTo(index);
        return;
    }
    if (row == currentIndex())
        return;
    setCurrentIndex(row);
    Q_EMIT activated(row);
    Q_EMIT textActivated(itemText(row));
}
