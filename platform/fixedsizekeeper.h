#pragma once

#include <QObject>

class QWidget;

// Keeps a fixed-size top-level window in its normal state and at its size
// when a window manager maximises it, or makes it full screen, all the same
// (some do, though the size hints say the window cannot grow): the state is
// taken back and the size forced on the window undone.
class FixedSizeKeeper : public QObject
{
    Q_OBJECT

public:
    // Watches the window, whose minimum and maximum sizes must be set to its
    // size, for as long as it lives.
    static void keep(QWidget *window);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit FixedSizeKeeper(QWidget *window);

    bool isForced() const;
    void restore();

    QWidget *m_window;
    bool m_restoreQueued = false;
};
