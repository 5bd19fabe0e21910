#pragma once

#include "controls/typeaheadsearch.h"

#include <QComboBox>

// A pick-only drop-down list, white on black, with a type-ahead search that
// always looks from the top of the list.
//
// It starts with no item selected, however it is filled. Every printable
// character typed, Space included, extends a search text; the first item
// whose text starts with it, ignoring case, becomes current. A character
// that no item continues is dropped with a beep. The search text is
// forgotten searchResetInterval milliseconds after the last character, and
// at once on Page Up, Page Down, Home, End and the arrow keys. Typing works
// the same with the list dropped down, where it moves the highlight that
// Enter picks.
//
// The list view and its delegate belong to the control: replacing them with
// setView() or setItemDelegate() loses the row height and the typing in the
// open list.
class DropDownList : public QComboBox
{
    Q_OBJECT
    Q_PROPERTY(int searchResetInterval READ searchResetInterval CONSTANT)

public:
    static constexpr int ItemHeight = 13;
    static constexpr int VisibleItems = 8;

    explicit DropDownList(QWidget *parent = nullptr);

    int searchResetInterval() const { return m_search.resetInterval(); }

    QString searchText() const { return m_search.text(); }

    // True while the list is dropped down.
    bool isDroppedDown() const;

    void showPopup() override;

Q_SIGNALS:
    // A typed character matched no item and was dropped.
    void searchFailed();

protected:
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void drawFrame(QPainter &painter) const;
    void drawText(QPainter &painter) const;
    void drawButton(QPainter &painter) const;
    QRect fieldRect() const;
    QRect buttonRect() const;

    // Returns whether the key was taken as part of a search.
    bool searchKey(const QKeyEvent &event, bool droppedDown);
    bool moveSelection(const QKeyEvent &event);
    void selectFound(int row, bool droppedDown);

    TypeAheadSearch m_search;
};
