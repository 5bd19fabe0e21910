#pragma once

#include <QApplication>

// The application object: owns the program's title and shows any error that
// escapes an event handler instead of letting it end the program.
class Application : public QApplication
{
    Q_OBJECT

public:
    static const QString Title;

    Application(int &argc, char **argv);

    bool notify(QObject *receiver, QEvent *event) override;
};
