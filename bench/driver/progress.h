#pragma once

#include <iostream>
#include <string>

// Tells the person waiting what the driver is doing, on standard error (the
// table alone goes to standard output).
inline void progress(const std::string &text)
{
    std::cerr << "bench: " << text << std::endl;
}
