#pragma once

#include <QList>
#include <QString>

// Synthesises the program's four sound cues, the same samples on every run.
class CueSynthesizer
{
public:
    struct Cue
    {
        QString name;
        int sampleRate = 0;
        QList<double> samples; // -1 .. 1
    };

    // Loudest sample of every cue, as a fraction of full scale.
    static constexpr double Peak = 0.85;

    static QList<Cue> all();

    // A short squirt of liquid from a nozzle: a burst of band-passed hiss.
    static Cue squirt();
    // A cash register: the drawer's rattle, then a bright bell ringing out.
    static Cue chaChing();
    // A crisp mechanical click that dies away at once.
    static Cue click();
    // A water drop: a sine plink sweeping quickly upward as it decays.
    static Cue drop();
};
