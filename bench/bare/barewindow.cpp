// The start-up floor: one empty 392 x 395 window and nothing else, built with
// the same Qt modules as the program (Widgets and Multimedia).

#include <QApplication>
#include <QMediaDevices>
#include <QWidget>

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    // Keeps Qt Multimedia a load-time dependency, as it is for the program,
    // without doing any multimedia work.
    const QMetaObject *volatile multimedia = &QMediaDevices::staticMetaObject;
    static_cast<void>(multimedia);

    QWidget window;
    window.setFixedSize(392, 395);
    window.show();
    return QApplication::exec();
}
