#include "platform/errorreport.h"

#include "platform/application.h"

#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QWidget>

QString ErrorReport::messageText(const QString &message)
{
    if (!message.isEmpty() && message.back() > u'.')
        return message + u'.';
    return message;
}

void ErrorReport::show(const QString &message)
{
    if (QWidget *grabber = QWidget::mouseGrabber())
        grabber->releaseMouse();

    // Parenting the box to the active window keeps it above that window,
    // topmost ones included; application modality disables every window.
    QPointer<QWidget> previouslyActive = QApplication::activeWindow();
    QMessageBox box(QMessageBox::Critical, Application::Title, messageText(message),
        QMessageBox::Ok, previouslyActive);
    box.setWindowModality(Qt::ApplicationModal);
    box.exec();
    if (previouslyActive && previouslyActive->isVisible())
        previouslyActive->activateWindow();
}
