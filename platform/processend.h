#pragma once

#include <cstdio>
#include <cstdlib>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

// Ends the process once the program has run and every window, the
// application object and the sound output are gone.
//
// Qt 6.4's PulseAudio backend disconnects from the sound server in a static
// destructor while its own thread may still be polling that connection: now
// and then the process crashes on its way out (a read of freed memory inside
// libpulse, seen under valgrind). Nothing of ours is left to do at that point,
// so the process ends without the libraries' exit-time destructors. Standard
// streams are flushed first, and under LeakSanitizer its leak check still runs.
// Header-only, so that the test executables end the same way whatever they link.
namespace ProcessEnd {

[[noreturn]] inline void exitNow(int status)
{
    std::fflush(nullptr);
#if defined(__SANITIZE_ADDRESS__)
    // The leak check normally runs from an exit handler, which _Exit skips.
    __lsan_do_leak_check();
#endif
    std::_Exit(status);
}

} // namespace ProcessEnd
