#pragma once

#include <QMessageBox>

// The About window's warning: an application-modal message box with one OK
// button, placed centred on the screen before it first appears.
class WarningBox : public QMessageBox
{
    Q_OBJECT

public:
    WarningBox(const QString &text, QWidget *parent);

protected:
    void showEvent(QShowEvent *event) override;
};
