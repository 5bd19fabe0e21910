#include "platform/quitwithoutclosing.h"

#include <QCoreApplication>
#include <QEvent>

bool QuitWithoutClosing::eventFilter(QObject *watched, QEvent *event)
{
    // Qt's own handling of the request would close every window first, and
    // the main window's close would then open the About window.
    if (event->type() == QEvent::Quit && watched == QCoreApplication::instance()) {
        QCoreApplication::exit(0); // ends every running event loop, nested ones too
        return true;
    }
    return QObject::eventFilter(watched, event);
}
