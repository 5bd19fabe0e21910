#pragma once

// The program's start-up and end: the application object, both windows in
// their order, the event loop, and exit status 0 however it ends.
class Program
{
public:
    static int run(int argc, char **argv);
};
