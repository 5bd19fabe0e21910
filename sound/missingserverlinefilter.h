#pragma once

#include <QtGlobal>

// While it lives, drops the line Qt 6.4's PulseAudio backend prints when it
// finds no sound server ("PulseAudioService: pa_context_connect() failed")
// and passes every other message on. Without a server the cues are silent,
// which is what a user without one expects; the line would only be noise on
// the terminal the program was started from, once a run.
class MissingServerLineFilter
{
public:
    MissingServerLineFilter();
    ~MissingServerLineFilter();

    MissingServerLineFilter(const MissingServerLineFilter &) = delete;
    MissingServerLineFilter &operator=(const MissingServerLineFilter &) = delete;

private:
    static void filter(QtMsgType type, const QMessageLogContext &context, const QString &message);

    static inline QtMessageHandler s_previous = nullptr;
};
