#pragma once

#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <utility>
#include <vector>

// Holds back Qt's messages while the window system is being opened. If it
// cannot be opened, Qt would print several lines and abort with a core dump;
// instead one line says what is wrong and the program exits with status 1.
// Once the window system is open, the held messages are passed on unchanged.
class StartupGuard
{
public:
    StartupGuard();
    ~StartupGuard();
    StartupGuard(const StartupGuard &) = delete;
    StartupGuard &operator=(const StartupGuard &) = delete;

    // The line printed when the window system cannot be opened, naming the
    // cause that Qt's messages (the fatal one last) give.
    static QString failureLine(const QStringList &messages);

private:
    static QString displayLine();
    static void handle(QtMsgType type, const QMessageLogContext &context, const QString &message);

    static inline QtMessageHandler s_previous = nullptr;
    static inline std::vector<std::pair<QtMsgType, QString>> s_held;
};
