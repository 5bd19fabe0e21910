#pragma once

#include <QApplication>

// The application object: owns the program's title, shows any error that
// escapes an event handler instead of letting it end the program, and
// releases the sound output before Qt starts to tear itself down.
class Application : public QApplication
{
    Q_OBJECT

public:
    static const QString Title;

    Application(int &argc, char **argv);
    ~Application() override;

    bool notify(QObject *receiver, QEvent *event) override;
};
