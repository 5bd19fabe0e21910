#include "controls/trzcombobox.h"

#include "controls/fixedrowdelegate.h"

#include <QApplication>
#include <QKeyEvent>
#include <QListView>
#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

constexpr Qt::GlobalColor FieldColor = Qt::black;
constexpr Qt::GlobalColor TextColor = Qt::white;

// QComboBox selects the first item when an empty list is filled, unless it
// has a placeholder; a blank one keeps the field empty.
const QString BlankPlaceholder = u" "_s;

// Styles such as Fusion show a non-editable list as a menu over the field,
// which ignores maxVisibleItems; this keeps it a list dropped below it.
const QString DropDownStyleSheet = u"QComboBox { combobox-popup: 0; }"_s;

bool isNavigationKey(int key)
{
    switch (key) {
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Home:
    case Qt::Key_End:
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down:
        return true;
    default:
        return false;
    }
}

bool isPrintable(const QString &text)
{
    return !text.isEmpty()
        && std::all_of(text.begin(), text.end(), [](QChar c) { return c.isPrint(); });
}

} // namespace

TRzComboBox::TRzComboBox(QWidget *parent)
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

void TRzComboBox::setSearchResetInterval(int milliseconds)
{
    m_search.setResetInterval(milliseconds);
}

bool TRzComboBox::isDroppedDown() const
{
    return view()->isVisible();
}

void TRzComboBox::keyPressEvent(QKeyEvent *event)
{
    if (searchKey(*event, false)) {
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

bool TRzComboBox::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == view() && event->type() == QEvent::KeyPress
        && searchKey(static_cast<const QKeyEvent &>(*event), true)) {
        event->accept();
        return true;
    }
    return QComboBox::eventFilter(watched, event);
}

bool TRzComboBox::searchKey(const QKeyEvent &event, bool droppedDown)
{
    if (isNavigationKey(event.key())) {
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

void TRzComboBox::selectFound(int row, bool droppedDown)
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
