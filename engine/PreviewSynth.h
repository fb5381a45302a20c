#pragma once

// A small 16-voice synthesiser that sounds the plug-in's own output MIDI so the
// chords can be heard without another instrument. Audio thread only: after
// prepare() nothing here allocates, locks or logs.

#include <cstdint>

namespace marivel
{

struct PreviewVoice
{
    int32_t note = -1;           // -1 when free
    int32_t stage = 0;           // 0 idle, 1 attack, 2 decay and sustain, 3 release
    float phase = 0.0f;          // position in the wave cycle, [0, 1)
    float phaseIncrement = 0.0f; // cycles per sample
    float level = 0.0f;          // envelope, 0..1
    float gain = 0.0f;           // velocity gain
    float panLeft = 0.7f;
    float panRight = 0.7f;
    uint32_t age = 0; // voiceCounter when the voice last started
};

class PreviewSynth
{
public:
    static constexpr int numVoices = 16;

    PreviewSynth() = default;

    void prepare (double sampleRate);
    void reset();

    // Sets the target gain of the block; a change glides geometrically over rampLength
    // samples. At or below -100 dB the gain is 0; a glide from or to 0 runs from or to
    // -100 dB and lands on 0 exactly, so it never takes the logarithm of zero.
    void setLevel (float levelDb);

    // Note-on, note-off and controllers 120/123 on any channel; anything else is ignored.
    void handleMidi (const uint8_t* data, int size);

    // Adds samples [start, start + count) of the voices' sum into the buffers.
    // With right == nullptr the bus is mono and left receives both sides.
    void renderVoices (float* left, float* right, int start, int count);

    // One whole block: setLevel, then the voices rendered between the events'
    // sample positions, each event applied at its own position. Events come in time
    // order; a position outside the block, or behind the one before, is clamped.
    struct Event
    {
        int position;
        const uint8_t* data;
        int size;
    };
    void render (float* left, float* right, int numSamples, const Event* events, int numEvents, float levelDb);

    PreviewVoice voices[numVoices];
    float renderRate = 48000.0f;
    float attackStep = 0.0f;
    float decayFactor = 0.0f;
    float releaseFactor = 0.0f;
    float filterFactor = 0.5f;
    float filterLeft = 0.0f;
    float filterRight = 0.0f;
    uint32_t voiceCounter = 0;
    float currentGain = 0.25f;
    float targetGain = 0.25f;
    int32_t rampRemaining = 0;
    float rampFactor = 0.0f;
    int32_t rampLength = 0;

private:
    void noteOn (int note, int velocity);
    void noteOff (int note);
    void releaseAll();
    PreviewVoice& voiceForNoteOn (int note);
    float nextGain();
    void addVoice (PreviewVoice& voice, float* sumL, float* sumR, int count) const;
    void writeOutput (const float* sumL, const float* sumR, float* left, float* right, int count);
};

} // namespace marivel
