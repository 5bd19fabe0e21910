#pragma once

class QWidget;

// Moves a shown top-level window so that its outer frame is centred on its
// screen: left = (screen width - outer width) div 2, likewise the top, and
// neither less than the screen's own edge. Where the window manager has not
// framed the window yet, it is centred again once the frame is known.
void centreOnScreen(QWidget *window);
