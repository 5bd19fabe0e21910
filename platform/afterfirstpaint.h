#pragma once

#include <functional>

class QObject;
class QWidget;

// Runs work once from the event loop, right after the window's first paint
// event has been handled and its frame flushed, for what the first frame
// does not need. It does not run if context is gone by then, or if the
// window never paints.
void afterFirstPaint(QWidget *window, QObject *context, std::function<void()> work);
