#pragma once

#include <QString>

// The message box that reports an error escaping an event handler.
class ErrorReport
{
public:
    // The text shown: a non-empty message whose last character sorts after
    // "." (letters, digits, "?") gains a full stop; any other is unchanged.
    static QString messageText(const QString &message);

    // Releases the mouse capture and shows the application-modal critical
    // box with one OK button, captioned with the application title.
    static void show(const QString &message);
};
