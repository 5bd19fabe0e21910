#include "platform/processend.h"

#include <cstdio>
#include <cstdlib>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace ProcessEnd {

void exitNow(int status)
{
    std::fflush(nullptr);
#if defined(__SANITIZE_ADDRESS__)
    // The leak check normally runs from an exit handler, which _Exit skips.
    __lsan_do_leak_check();
#endif
    std::_Exit(status);
}

} // namespace ProcessEnd
