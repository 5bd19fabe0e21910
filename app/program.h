#pragma once

class AboutWindow;
class MainWindow;

// The program's start-up and end: the application object, both windows in
// their order, the event loop, and exit status 0 however it ends.
class Program
{
public:
    static int run(int argc, char **argv);

    // Runs the About window modally each time the main window closes, within
    // that close.
    static void connectWindows(MainWindow &main, AboutWindow &about);
};
