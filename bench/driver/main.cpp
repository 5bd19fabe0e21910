// Measures the program against its floors and goals and prints one table:
// start-up time and peak memory against a bare Qt window, idle CPU while the
// prompt blinks, the reveal delay and the spin buttons' repeat from real input
// events, and the sound cues as heard at a PulseAudio null sink.
//
// Runs inside tests/with-xvfb and tests/with-pulseaudio (see scripts/bench).

#include "benchoptions.h"
#include "benchreport.h"
#include "idlemeasurement.h"
#include "probelauncher.h"
#include "revealtiming.h"
#include "showsession.h"
#include "soundmeasurement.h"
#include "spintiming.h"
#include "startupmeasurement.h"

#include <csignal>
#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

namespace {

// The show's figures, from one run through it.
void measureShow(const BenchOptions &options, const ProbeLauncher &launcher, BenchReport &report)
{
    ShowSession session(launcher, options.program(), options.logDirectory());
    const ShowRecording &recording = session.run();
    RevealTiming(recording).addTo(report);
    SpinTiming(recording).addTo(report);
    SoundMeasurement(recording, session.recorder()).addTo(report);
    if (const auto note = recording.clock.note())
        report.addNote(*note);
}

} // namespace

int main(int argc, char *argv[])
{
    BenchOptions options;
    switch (options.parse(std::vector<std::string>(argv + 1, argv + argc))) {
    case BenchOptions::Outcome::Help:
        std::cout << BenchOptions::usage(argv[0]);
        return EXIT_SUCCESS;
    case BenchOptions::Outcome::Invalid:
        std::cerr << "bench: " << options.error() << "\n" << BenchOptions::usage(argv[0]);
        return BenchOptions::UsageExit;
    case BenchOptions::Outcome::Run:
        break;
    }
    if (std::getenv("DISPLAY") == nullptr) {
        std::cerr << "bench: no X display; run me through tests/with-xvfb\n";
        return BenchReport::NotRunExit;
    }
    std::signal(SIGPIPE, SIG_IGN);

    const ProbeLauncher launcher(options.probe(), options.logDirectory());
    BenchReport report;
    if (options.wants(BenchOptions::StartupPart))
        StartupMeasurement(options, launcher).run(report);
    if (options.wants(BenchOptions::IdlePart))
        IdleMeasurement(options.program(), options.bare(), launcher).run(report);
    if (options.wants(BenchOptions::ShowPart))
        measureShow(options, launcher, report);

    report.print(std::cout);
    return report.exitCode();
}
