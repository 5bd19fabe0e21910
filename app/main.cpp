#include "app/program.h"
#include "platform/processend.h"

#include <QByteArray>
#include <QtGlobal>
#include <cstdio>

namespace {
// Without a display the window system would abort with a long message and a
// core dump; say what is wrong in one line instead.
bool displayAvailable()
{
#if defined(Q_OS_LINUX) || defined(Q_OS_FREEBSD)
    return !qEnvironmentVariableIsEmpty("DISPLAY")
        || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")
        || !qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM");
#else
    return true;
#endif
}
} // namespace

int main(int argc, char *argv[])
{
    if (!displayAvailable()) {
        std::fputs("tollvane: no display to show the program on (DISPLAY is not set); "
                   "start it from a desktop session.\n",
            stderr);
        return 1;
    }
    ProcessEnd::exitNow(Program::run(argc, argv));
}
