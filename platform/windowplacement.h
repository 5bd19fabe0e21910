#pragma once

class QWidget;

// Shows a top-level window with its outer frame centred on its screen: left =
// (screen width - outer width) div 2, likewise the top, and neither less than
// the screen's own edge. On X11 the window manager is asked for the frame it
// will draw before the window is mapped, so the first position is the last.
void showCentredOnScreen(QWidget *window);

// Moves a shown top-level window so that its outer frame is centred on its
// screen. Where the window manager has not framed the window yet, or frames it
// differently from what it announced, it is centred again once the frame is
// known.
void centreOnScreen(QWidget *window);
