#pragma once

#include <QWidget>

class CloseBox;

// A title bar drawn by a fixed-size top-level window itself, for where no one
// else draws one (Wayland compositors without server-side decorations, with
// Qt's own decoration turned off): the window's title, whole, and a close box
// that closes the window as the desktop's close does; dragging the bar moves
// the window. Active and inactive windows' bars are drawn in the classic
// colours.
class TitleBar : public QWidget
{
    Q_OBJECT

public:
    static constexpr int Height = 20;

    // Puts a title bar across the top of the window. The window grows by the
    // bar's height and its controls move down by as much: they keep their
    // size and their places relative to each other and to the window's other
    // edges. A window laid out by a layout gets the room as a top margin.
    static TitleBar *attach(QWidget *window);

    // The title as the bar draws it: the window's whole title, cut short
    // only where it cannot fit.
    QString shownTitle() const;
    CloseBox *closeBox() const { return m_closeBox; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    explicit TitleBar(QWidget *window);

    void makeRoom();
    void followWindowWidth();
    QFont captionFont() const;
    QRect captionRect() const;

    QWidget *m_window;
    CloseBox *m_closeBox;
};
