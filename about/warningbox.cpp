#include "about/warningbox.h"

#include "platform/windowplacement.h"

WarningBox::WarningBox(const QString &text, QWidget *parent)
    : QMessageBox(QMessageBox::Warning, QStringLiteral("Warning"), text, QMessageBox::Ok, parent)
{
    setDefaultButton(QMessageBox::Ok);
    setEscapeButton(QMessageBox::Ok);
    setWindowModality(Qt::ApplicationModal);
}

// QMessageBox works out its size as it is shown; the place follows from it.
void WarningBox::showEvent(QShowEvent *event)
{
    QMessageBox::showEvent(event);
    centreWhileShowing(this);
}
