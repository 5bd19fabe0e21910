#include "about/warningbox.h"

#include "controls/titlebar.h"
#include "platform/waylanddecoration.h"
#include "platform/windowplacement.h"

WarningBox::WarningBox(const QString &text, QWidget *parent)
    : QMessageBox(QMessageBox::Warning, QStringLiteral("Warning"), text, QMessageBox::Ok, parent)
{
    setDefaultButton(QMessageBox::Ok);
    setEscapeButton(QMessageBox::Ok);
    setWindowModality(Qt::ApplicationModal);
    // Where no one else draws the window's title bar, it draws its own.
    if (WaylandDecoration::ownTitleBarWanted())
        TitleBar::attach(this);
}

// QMessageBox works out its size as it is shown; the place follows from it.
void WarningBox::showEvent(QShowEvent *event)
{
    QMessageBox::showEvent(event);
    centreWhileShowing(this);
}
