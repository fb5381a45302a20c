/*
 * Builds the built-in preset list once. makeFactoryPresets appends six presets in display order,
 * and getFactoryPresets keeps the result in a function-local static and hands out a const
 * reference. Each entry pairs display text with a list of parameter id and value pairs, a pads
 * text, an absent learned text and a bass line. Every string is a literal, so the const char*
 * fields point at storage that lasts for the whole program. Each category string is shared by two
 * consecutive presets.
 */
#include "FactoryPresets.h"

namespace marivel
{

namespace
{
std::vector<FactoryPreset> makeFactoryPresets()
{
    std::vector<FactoryPreset> presets;

    // The braces follow FactoryPreset field order: name, category, bpm, description, parameter
    // values, pads, learned, bass line. This preset lists fifteen parameters, including one
    // balance factor, balTop, given as a float. A parameter it does not name keeps the value the
    // reset gave it. Integer values convert to float in the braces without a narrowing error,
    // because each is a constant that float represents exactly. The pads text has eight
    // space-separated entries, and the bass line is a run of colon-separated triples.
    presets.push_back ({ "Warm Current",
                         "DEEP & HOUSE",
                         122,
                         "m9 en dorien, voicing ouvert, strum 15 ms vers le haut",
                         { { "mode", 0 },
                           { "root", 2 },
                           { "scale", 2 },
                           { "chordType", 6 },
                           { "style", 0 },
                           { "inversion", 4 },
                           { "spread", 1 },
                           { "maxVoices", 5 },
                           { "lowNote", 48 },
                           { "highNote", 86 },
                           { "strum", 15 },
                           { "strumDir", 0 },
                           { "humanTime", 4 },
                           { "humanVel", 6 },
                           { "balTop", 1.1f } },
                         "1/9 4/9 7/7 5/7 1/9 3/7 4/9 1/11",
                         nullptr,
                         "D3:0:2 G2:2:2 C3:4:2 A2:6:2 F2:8:2 G2:10:2 D3:12:4" });

    // Fourteen parameters. It sets bass and balBass but neither strum nor strumDir, so those keep
    // their reset values. Its bass line holds four triples.
    presets.push_back ({ "Lagoon Keys",
                         "DEEP & HOUSE",
                         120,
                         "maj7 et m7 en majeur, voice leading Auto, basse a l'octave",
                         { { "mode", 0 },
                           { "root", 5 },
                           { "scale", 0 },
                           { "chordType", 5 },
                           { "style", 0 },
                           { "inversion", 4 },
                           { "spread", 0 },
                           { "maxVoices", 4 },
                           { "bass", 1 },
                           { "lowNote", 52 },
                           { "highNote", 79 },
                           { "humanTime", 3 },
                           { "humanVel", 8 },
                           { "balBass", 0.85f } },
                         "2/7 5/7 1/7 6/7 4/7 3/7 2/9 5/7",
                         nullptr,
                         "G2:0:4 C3:4:4 F2:8:4 D3:12:4" });

    // Fifteen parameters, with duration and velocity given by durMode, duration, velMode and
    // velFixed. The bass line is split over adjacent literals that the compiler joins into one
    // string, so the breaks between its lines add no characters. The trailing space inside each
    // piece keeps the triples separated.
    presets.push_back ({ "Dub Chamber",
                         "HYPNOTIC & DUB",
                         128,
                         "m7 dub serre dans le medium, courts, pense pour un delay et une reverb",
                         { { "mode", 0 },
                           { "root", 0 },
                           { "scale", 1 },
                           { "chordType", 5 },
                           { "style", 1 },
                           { "inversion", 4 },
                           { "spread", 0 },
                           { "maxVoices", 4 },
                           { "lowNote", 55 },
                           { "highNote", 74 },
                           { "durMode", 1 },
                           { "duration", 6 },
                           { "velMode", 1 },
                           { "velFixed", 96 },
                           { "humanTime", 2 } },
                         "1/7 1/7 6/7 7/7 1/7 4/7 1/9 7/7",
                         nullptr,
                         "C3:0.5:0.5 C3:1.5:0.5 C3:2.75:0.5 C3:3.5:0.5 C3:4.5:0.5 C3:5.5:0.5 C3:6.75:0.5 "
                         "C3:7.5:0.5 G#2:8.5:0.5 G#2:9.5:0.5 G#2:10.75:0.5 A#2:11.5:0.5 C3:12.5:0.5 "
                         "C3:13.5:0.5 C3:14.75:0.5 A#2:15.5:0.5" });

    // The only preset that lists blackKeys. Its sixteen parameters include both strum and
    // humanisation settings, and its pads entries use the s2 and s4 forms instead of a number
    // after the slash.
    presets.push_back ({ "Fog Bank",
                         "HYPNOTIC & DUB",
                         130,
                         "sus2 et sus4 en mineur naturel (touches noires = sus4), entre majeur et mineur",
                         { { "mode", 1 },
                           { "root", 9 },
                           { "scale", 1 },
                           { "chordType", 2 },
                           { "blackKeys", 0 },
                           { "style", 1 },
                           { "inversion", 4 },
                           { "spread", 1 },
                           { "maxVoices", 4 },
                           { "bass", 1 },
                           { "lowNote", 50 },
                           { "highNote", 84 },
                           { "strum", 30 },
                           { "strumDir", 0 },
                           { "humanTime", 6 },
                           { "humanVel", 5 } },
                         "1/s2 1/s4 6/s2 7/s4 1/s2 4/s2 3/s4 7/s2",
                         nullptr,
                         "C3:0:4 C#3:4:2 C3:6:2 A3:8:4 B3:12:2 A#3:14:2" });

    // Sixteen parameters. It is the only preset that sets velCurve, as the float 0.5, next to a
    // velMode value. The bass line is joined from four literals in the same way as the earlier
    // ones.
    presets.push_back ({ "Splash Stab",
                         "TECH HOUSE & STABS",
                         126,
                         "m7 serre, duree fixe 1/16, velocity accentuee",
                         { { "mode", 0 },
                           { "root", 5 },
                           { "scale", 1 },
                           { "chordType", 5 },
                           { "style", 2 },
                           { "inversion", 4 },
                           { "spread", 0 },
                           { "maxVoices", 4 },
                           { "lowNote", 53 },
                           { "highNote", 77 },
                           { "durMode", 1 },
                           { "duration", 2 },
                           { "velMode", 2 },
                           { "velCurve", 0.5f },
                           { "balTop", 1.15f },
                           { "humanTime", 2 } },
                         "1/7 1/7 4/7 5/7 1/7 7/7 6/7 7/7",
                         nullptr,
                         "F2:0.5:0.25 F2:1.5:0.25 F2:2.5:0.25 F2:3.5:0.25 F2:3.75:0.25 F2:4.5:0.25 "
                         "F2:5.5:0.25 F2:6.5:0.25 F2:7.5:0.25 C#3:8.5:0.25 C#3:9.5:0.25 C#3:10.5:0.25 "
                         "C#3:11.5:0.25 D#3:12.5:0.25 D#3:13.5:0.25 D#3:14.5:0.25 D#3:15.5:0.25 "
                         "D#3:15.75:0.25" });

    // Lists fixedShape where the others list chordType, and sets no humanisation or balance
    // parameters. Those therefore stay at their reset values when the list is applied.
    presets.push_back ({ "Rave Tide",
                         "TECH HOUSE & STABS",
                         128,
                         "accord fixe mineur 7 facon stab rave, duree 1/8",
                         { { "mode", 2 },
                           { "root", 9 },
                           { "scale", 1 },
                           { "fixedShape", 3 },
                           { "style", 2 },
                           { "inversion", 0 },
                           { "spread", 0 },
                           { "maxVoices", 4 },
                           { "lowNote", 48 },
                           { "highNote", 84 },
                           { "durMode", 1 },
                           { "duration", 5 },
                           { "velMode", 1 },
                           { "velFixed", 110 } },
                         "1/7 6/7 4/7 5/7 1/7 6/7 3/7 7/7",
                         nullptr,
                         "A2:0:0.5 A2:0.75:0.5 A2:1.5:0.5 A2:2.5:0.5 A2:3:0.5 A2:4:0.5 A2:4.75:0.5 "
                         "A2:5.5:0.5 A2:6.5:0.5 A2:7:0.5 F2:8:0.5 F2:8.75:0.5 F2:9.5:0.5 F2:10.5:0.5 "
                         "G2:12:0.5 G2:12.75:0.5 G2:13.5:0.5 G2:14.5:0.5 G2:15:0.5" });

    // The local vector is returned by value, and getFactoryPresets uses it to initialise its
    // static.
    return presets;
}
} // namespace

const std::vector<FactoryPreset>& getFactoryPresets()
{
    // A function-local static is initialised exactly once, even when several callers arrive first
    // at the same time. Every later call returns the same vector, and references into it stay
    // valid because nothing modifies it.
    static const std::vector<FactoryPreset> presets = makeFactoryPresets();
    return presets;
}

} // namespace marivel
