#pragma once

class QWidget;

// Shows a top-level window with its outer frame centred on its screen: left =
// (screen width - outer width) div 2, likewise the top, and neither less than
// the screen's own edge. On X11 the window manager is asked for the frame it
// will draw before the window is mapped, so the first position is the last.
void showCentredOnScreen(QWidget *window);

// The same placement for a window that shows itself: called from its
// showEvent(), once its size is final and before it is mapped.
void centreWhileShowing(QWidget *window);

// Asks the window manager now for the frame it will draw around a window that
// is shown later, so that showCentredOnScreen() finds the answer there
// instead of waiting for it. Costs a native window (winId()) and no wait.
void requestFrameAhead(QWidget *window);

// Centres the shown window's frame again, once the window manager has settled
// it (after it moved or resized the window of its own accord).
void recentreOnScreen(QWidget *window);
