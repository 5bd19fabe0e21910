#include "app/program.h"

#include "about/splash.h"
#include "platform/application.h"
#include "platform/startupguard.h"
#include "show/main.h"

#include <memory>
#include <optional>

int Program::run(int &argc, char **argv)
{
    std::optional<StartupGuard> guard(std::in_place);
    Application application(argc, argv);
    guard.reset();
    // The program ends when the main window's close completes, not when the
    // last window happens to be hidden.
    Application::setQuitOnLastWindowClosed(false);

    auto mainWindow = std::make_unique<TfrmMain>();
    frmMain = mainWindow.get();
    QObject::connect(
        frmMain, &TfrmMain::closed, &application, &Application::quit, Qt::QueuedConnection);

    auto aboutWindow = std::make_unique<TfrmSplash>();
    frmSplash = aboutWindow.get();

    frmMain->showCentred();
    Application::exec();

    frmSplash = nullptr;
    aboutWindow.reset();
    frmMain = nullptr;
    mainWindow.reset();
    return 0;
}
