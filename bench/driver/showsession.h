#pragma once

#include "probelauncher.h"
#include "recorder.h"
#include "showrecording.h"

#include <memory>
#include <optional>
#include <string>

// Clicks through the show with real input events: the pump until the finish
// screen, its close button, then the About window's spin buttons; records the
// sink meanwhile and plays each cue with paplay for reference.
class ShowSession
{
public:
    static constexpr int PumpClicks = 12; // eleven products, then the finish screen
    static constexpr int SpinHolds = 6;

    ShowSession(const ProbeLauncher &launcher, std::string program, std::string logDirectory);

    // Runs the show to its end (or as far as it goes) and returns what it recorded.
    const ShowRecording &run();
    // The sink's recording; stopped once run() has returned.
    const SinkRecorder &recorder() const { return m_recorder; }

private:
    // A widget's place on the screen, as the probe reports it.
    struct WidgetRect
    {
        int x = -1, y = -1, w = 0, h = 0;
        bool visible = false;
    };

    WidgetRect where(const std::string &name);
    bool moveTo(int x, int y);
    void click();
    std::optional<std::string> waitInput(const char *kind, const std::string &widget);
    void clickThroughProducts();
    void closeFromFinishScreen();
    void holdSpinButtons();
    void playReferences();

    const ProbeLauncher &m_launcher;
    std::string m_program;
    std::string m_logDirectory;
    std::unique_ptr<ChildProcess> m_child;
    SinkRecorder m_recorder;
    ShowRecording m_recording;
};
