// The start-up floor: one empty 392 x 395 window and nothing else, built with
// the same Qt modules as the program (Widgets and Multimedia), or, for
// reference, with Widgets alone.

#include <QApplication>
#include <QWidget>
#if TOLLVANE_BARE_WITH_MULTIMEDIA
#include <QMediaDevices>
#endif

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
#if TOLLVANE_BARE_WITH_MULTIMEDIA
    // Keeps Qt Multimedia a load-time dependency without doing any
    // multimedia work.
    const QMetaObject *volatile multimedia = &QMediaDevices::staticMetaObject;
    static_cast<void>(multimedia);
#endif

    QWidget window;
    window.setFixedSize(392, 395);
    window.show();
    return QApplication::exec();
}
