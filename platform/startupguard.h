#pragma once

#include <QString>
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

    // The line printed when no display can be opened.
    static QString failureLine();

private:
    static void handle(QtMsgType type, const QMessageLogContext &context, const QString &message);

    static inline QtMessageHandler s_previous = nullptr;
    static inline std::vector<std::pair<QtMsgType, QString>> s_held;
};
