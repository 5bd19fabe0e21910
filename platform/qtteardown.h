#pragma once

// Qt 6.4's Wayland platform now and then hangs for good while the application
// object is destroyed: ~QWaylandDisplay waits for its event thread, which is
// blocked in wl_display_read_events() with nothing left to wake it. On that
// platform the process ends here instead, once the program's windows are gone:
// the desktop services are released as the application object would release
// them, and Qt's own teardown is skipped (ProcessEnd::exitNow). Elsewhere this
// returns and the program ends as usual.
void endBeforeQtTeardownOnWayland(int status);
