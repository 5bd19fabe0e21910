#include "platform/application.h"

#include "common/version.h"
#include "platform/builtinfonts.h"
#include "platform/errorreport.h"
#include "platform/shellservices.h"
#include "platform/tooltipstyle.h"

#include <exception>

const QString Application::Title = QStringLiteral("Tollvane - by Tarvo Software, Inc.");

Application::Application(int &argc, char **argv)
    : QApplication(argc, argv)
{
    setApplicationName(QStringLiteral("Tollvane"));
    setApplicationVersion(QString::fromLatin1(Tollvane::Version));
    setOrganizationName(QStringLiteral("Tarvo Software, Inc."));
    // No window icon: the title bars show none. Task bars and menus find the
    // program's icon through its desktop entry, named here.
    setDesktopFileName(QStringLiteral("tollvane"));
    setStyle(new TooltipStyle); // the application takes ownership
    BuiltInFonts::install();
}

// Runs while the application object is still whole. From ~QApplication on,
// Qt Multimedia's backend goes piece by piece (its post routines run first),
// and a sound object deleted after that may touch what is gone.
Application::~Application()
{
    ShellServices::releaseDesktop();
}

bool Application::notify(QObject *receiver, QEvent *event)
{
    // Qt's event dispatch is the one place every handler of ours is called
    // from; an error stops the handler there and the program goes on.
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception &error) {
        ErrorReport::show(QString::fromUtf8(error.what()));
    } catch (...) {
        ErrorReport::show(QString());
    }
    return false;
}
