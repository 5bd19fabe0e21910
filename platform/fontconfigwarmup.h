#pragma once

#include <thread>

// Loads the system's font configuration on a thread of its own while the
// application object opens the window system. Every text the program draws
// needs it, and reading it is the largest single step on the way to the
// first frame; done beside the display's set-up, the first text measured
// finds it ready. Without fontconfig it does nothing.
class FontConfigWarmUp
{
public:
    FontConfigWarmUp();
    ~FontConfigWarmUp();
    FontConfigWarmUp(const FontConfigWarmUp &) = delete;
    FontConfigWarmUp &operator=(const FontConfigWarmUp &) = delete;

private:
    std::thread m_thread;
};
