#include "app/program.h"

#include "about/aboutwindow.h"
#include "platform/afterfirstpaint.h"
#include "platform/application.h"
#include "platform/builtinfonts.h"
#include "platform/qtteardown.h"
#include "platform/quitwithoutclosing.h"
#include "platform/scalefactor.h"
#include "platform/shellservices.h"
#include "platform/startupguard.h"
#include "platform/waylanddecoration.h"
#include "platform/windowplacement.h"
#include "show/mainwindow.h"

#include <memory>
#include <optional>

int Program::run(int argc, char **argv)
{
    // The program reads no command line, and Qt's own options (-reverse,
    // -stylesheet FILE, -platform NAME, ...) must not act on it either: the
    // application object gets the program's name alone.
    char *programName = argc > 0 ? argv[0] : nullptr;
    int qtArgc = programName ? 1 : 0;
    char *qtArgv[] = { programName, nullptr };

    // Every text is drawn in the built-in faces.
    BuiltInFonts::leaveSystemFontsOut();
    ScaleFactor::dropUnusable();
    // Qt reads its decoration switch as it starts its Wayland platform.
    WaylandDecoration::prepareBeforeApplication();
    std::optional<StartupGuard> guard(std::in_place);
    Application application(qtArgc, qtArgv);
    guard.reset();
    application.installEventFilter(new QuitWithoutClosing(&application));
    // The program ends when the main window's close completes, not when the
    // last window happens to be hidden.
    Application::setQuitOnLastWindowClosed(false);

    // The main window's first frame shows only the pump's picture; the
    // others are set once that frame is out, as are the About window's
    // controls, and the sound module is loaded then too.
    auto mainWindow = std::make_unique<MainWindow>(nullptr, MainWindow::Pictures::Later);
    QObject::connect(mainWindow.get(), &MainWindow::closed, &application, &Application::quit,
        Qt::QueuedConnection);

    // The About window is made now; its controls, which nothing sees before
    // the main window closes, are built after that first frame too.
    auto aboutWindow = std::make_unique<AboutWindow>(nullptr, AboutWindow::Build::WindowOnly);
    connectWindows(*mainWindow, *aboutWindow);

    mainWindow->showCentred();
    afterFirstPaint(
        mainWindow.get(), aboutWindow.get(), [main = mainWindow.get(), about = aboutWindow.get()] {
            main->loadPictures();
            about->completeLayout();
            PrepareCues();
        });
    Application::exec();

    aboutWindow.reset();
    mainWindow.reset();
    endBeforeQtTeardownOnWayland(0);
    return 0;
}

void Program::connectWindows(MainWindow &main, AboutWindow &about)
{
    // A direct connection: the run happens inside the main window's close.
    QObject::connect(
        &main, &MainWindow::closing, &about, &AboutWindow::runModally, Qt::DirectConnection);
}
