#pragma once

#include <QObject>

// Ends the program when it is told to quit (the session's log-off or
// shutdown, QCoreApplication::quit()) without asking its windows to close:
// no close handler runs, and a modal window's run ends as if cancelled.
// Installed as an event filter on the application object.
class QuitWithoutClosing : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};
