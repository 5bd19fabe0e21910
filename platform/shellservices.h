#pragma once

class QString;

// The two desktop services the windows use: playing a built-in sound cue and
// handing a web address to the default browser. Both return at once and
// report nothing. Tests install their own implementation to observe calls.
class ShellServices
{
public:
    virtual ~ShellServices() = default;

    // Readies the cues ahead of the first one, so that it is not late; the
    // first cue does it otherwise.
    virtual void prepareCues() { }
    virtual void playCue(const QString &name) = 0;
    virtual void openWebPage(const QString &address) = 0;

    // The services in use. Without an installed one, a DesktopShell is created
    // on first use and lives until releaseDesktop().
    static ShellServices &current();
    // Installs services (not owned); nullptr returns to the desktop's.
    static void install(ShellServices *services);
    // Deletes the desktop's services, and with them the sound output. Qt
    // Multimedia does not survive its objects outliving the application
    // object's destructor, so the program's Application calls this at the
    // start of its own; a process without one never deletes them.
    static void releaseDesktop();
};

// Readies the cues (the program does it once its first frame is out).
void PrepareCues();

// Plays the built-in cue "CHCH", "CLICK", "DROP" or "SQRT" in the background,
// stopping any cue still sounding. An unknown name gives the system beep;
// without the sound module every cue is silent.
void PlayCue(const QString &name);

// Opens the address, unchanged, in the desktop's default browser.
void OpenWebPage(const QString &address);
