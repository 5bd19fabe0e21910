#include "platform/fontconfigwarmup.h"

#if TOLLVANE_HAVE_FONTCONFIG
#include <fontconfig/fontconfig.h>
#endif

FontConfigWarmUp::FontConfigWarmUp()
{
#if TOLLVANE_HAVE_FONTCONFIG
    // Fontconfig sets up its current configuration once, safely from any
    // thread; Qt's font database then takes the one loaded here.
    m_thread = std::thread([] { FcInit(); });
#endif
}

FontConfigWarmUp::~FontConfigWarmUp()
{
    if (m_thread.joinable())
        m_thread.join();
}
