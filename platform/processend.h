#pragma once

// Ends the process once the program has run and every window, the
// application object and the sound output are gone.
//
// Qt 6.4's PulseAudio backend disconnects from the sound server in a static
// destructor while its own thread may still be polling that connection: now
// and then the process crashes on its way out (a read of freed memory inside
// libpulse, seen under valgrind). Nothing of ours is left to do at that point,
// so the process ends without the libraries' exit-time destructors. Standard
// streams are flushed first, and under LeakSanitizer its leak check still runs.
namespace ProcessEnd {
[[noreturn]] void exitNow(int status);
}
