#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include "AnalysisStats.h"
#include "ExportSequence.h"
#include "HarmonyTypes.h"
#include "LearnCapture.h"
#include "NoteScheduler.h"
#include "NoteValues.h"
#include "OutputBudget.h"
#include "ParameterSnapshot.h"
#include "ParameterIds.h"
#include "PluginState.h"
#include "PresetStore.h"
#include "PreviewSynth.h"
#include "PrivateDragFolder.h"
#include "TripleBuffer.h"
#include "UiNoteFifo.h"
#include "ViewModel.h"

#include <atomic>

// Adapts the block's plain output to its MIDI buffer without ever growing it: a bound in bytes, with
// room always kept for a whole stop. The number of events is bounded in front of it (OutputBudget).
class BoundedMidiSink : public marivel::MidiSink
{
public:
    void attach (juce::MidiBuffer& buffer, int capacityBytes);
    void addEvent (const uint8_t* data, int size, int sampleOffset) override;
    bool hasRoomFor (int messages, int bytes) const override;

private:
    juce::MidiBuffer* target = nullptr;
    int capacity = 0;
    int used = 0;
    int lastOffset = 0;
};

class MarivelAudioProcessor : public juce::AudioProcessor,
                              public ViewModel
{
public:
    // Room for a worst-case block in bytes: a full budget of events, system exclusive pass-through
    // included, and a whole stop.
    static constexpr int outputMidiReserveBytes = 262144;

    MarivelAudioProcessor();
    ~MarivelAudioProcessor() override;

    const juce::String getName() const override { return "Marivel"; }
    void prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock) override;
    void releaseResources() override;
    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override;
    void processBlockBypassed (juce::AudioBuffer<float>&, juce::MidiBuffer&) override;
    using juce::AudioProcessor::processBlock;
    using juce::AudioProcessor::processBlockBypassed;
    double getTailLengthSeconds() const override { return 0.5; }
    bool acceptsMidi() const override { return true; }
    bool producesMidi() const override { return true; }
    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override { return true; }
    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram (int) override {}
    // A VST3 host lists the single program and needs it named.
    const juce::String getProgramName (int) override { return "Init"; }
    void changeProgramName (int, const juce::String&) override {}
    void getStateInformation (juce::MemoryBlock& destData) override;
    void setStateInformation (const void* data, int sizeInBytes) override;
    bool isBusesLayoutSupported (const BusesLayout& layouts) const override;

    // Message thread: interface entry points.
    // A press or release of an on-screen key (pad index for a pad). False when a press was dropped
    // (the queue is full); a release always gets through, after everything pushed before it.
    bool pushUiNote (int number, int velocity, bool isPad) override;
    void requestLearnToggle() override;
    void requestPanic() override;
    void setDetecting (bool shouldDetect) override;
    void markStateChanged();
    // A newly learned chord becomes the learned shape, then is selected ("Appris" in "Accord fixe")
    // with host gestures, once the state lock is released.
    void commitLearnedChord() override;
    marivel::ChordSettings getChordSettings() const override;
    static marivel::ChordSettings getChordSettings (const marivel::ParameterSnapshot&);
    // How the plug-in's own logic reads the parameters (the audio thread, the presets, the export, the
    // views): a value that is not finite gives the parameter's default, any other is held within the
    // parameter's range. Any thread; reads only atomic values. The window's controls follow their
    // parameters through the framework's attachments instead, and the saved state holds what the
    // parameter state holds.
    marivel::ParameterSnapshot readParameters() const override;

    // Saved state.
    juce::ValueTree createStateTree();
    // What a user preset file holds: the state tree without anything a host restore brought along.
    juce::ValueTree createPresetTree();
    void applyStateTree (const juce::ValueTree& tree, bool isUserPreset);
    void setPads (const marivel::PadSet& pads);
    void setPad (int index, const marivel::PadSlot& pad) override;
    void setLearnedShape (const marivel::LearnedShape& shape);
    // Copies, so a host restoring state on its own thread never changes what a reader holds.
    marivel::PadSet getCurrentPads() const override;
    marivel::LearnedShape getCurrentLearned() const override;
    void regeneratePads (uint32_t seed);
    // Counts changes of the pads, the learned shape and the preset's name and bank (it wraps): the window
    // copies them under the state lock only when it moved.
    uint32_t getSharedStateChangeCount() const override { return state.getChangeCount(); }

    // MIDI export.
    juce::File getMidiExportFolder() const override;
    marivel::ExportTiming getExportTiming (int bars) const;
    bool exportProgressionMidi (const juce::File& file, int bars) const override;
    // Where dragged clips wait for the drop: this instance's private folder, removed with the instance
    // (not the window: a drop may still be reading the clip after the window has closed).
    PrivateDragFolder& getDragFolder() noexcept override { return dragFolder; }

    juce::AudioProcessorValueTreeState& getParameterState() override { return parameters; }
    PresetStore& getPresetStore() override { return presetStore; }

    // Values the audio thread publishes for display.
    int getLastPadIndex() const override { return lastPadIndex.load (std::memory_order_relaxed); }
    void getSoundingNoteMask (uint32_t out[4]) const override;
    void getHeldNoteMask (uint32_t out[4]) const override;
    bool isLearning() const override { return learning.load (std::memory_order_relaxed) != 0; }
    bool isDetecting() const override { return detecting.load (std::memory_order_relaxed) != 0; }
    double getHostBpm() const { return hostBpm.load (std::memory_order_relaxed); }
    void getAnalysisWeights (float pc[12], float bass[12]) const override;
    uint32_t getAnalysisChangeCount() const override { return analysis.changeCount.load (std::memory_order_relaxed); }
    // A copy: the slot it comes from is handed back to the audio thread at a later read.
    marivel::LastChordInfo readLastChord() override { return lastChordBuffer.readLatest(); }

    // Tests make humanised output reproducible with this; the plug-in seeds itself from the clock.
    void setRandomSeed (uint32_t seed) { scheduler.seedRandom (seed | 1u); }

private:
    // The state's way to the audio thread's copies and to the parameters as the plug-in reads them.
    struct StateLink final : PluginState::Owner
    {
        explicit StateLink (MarivelAudioProcessor& p) : processor (p) {}
        marivel::ParameterSnapshot readParameters() const override { return processor.readParameters(); }
        void publishPads (const marivel::PadSet& pads) override { processor.padBuffer.publish (pads); }
        void publishLearnedShape (const marivel::LearnedShape& shape) override
        {
            processor.learnedBuffer.publish (shape);
        }
        void markStateChanged() override { processor.markStateChanged(); }
        MarivelAudioProcessor& processor;
    };

    // Audio thread.
    void handleNoteOn (int offset, int channel, int note, int velocity, const marivel::ChordSettings&,
                       const marivel::PlayTiming&);
    void handleNoteOff (int offset, int channel, int note, const marivel::ChordSettings&, const marivel::PlayTiming&);
    void recordNoteForAnalysis (bool isOn, int channel, int note, int offset);
    void releaseLearnKey (int note);
    void releaseKeyWhileBypassed (int offset, int channel, int note);
    void releasePadWhileBypassed (int pad);
    void unlightPad();
    void drainUiNotes (const marivel::ChordSettings&, const marivel::PlayTiming&, bool thru);
    void finishBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&, int numSamples);
    void beginBlock (int numSamples);
    void stopAllNotes (bool sendControllers, int outChannel);
    void handleRequests (bool playing, const marivel::PlayTiming& timing);
    double readTransport (bool& playing) const;
    void walkMidi (const juce::MidiBuffer& events, int numSamples, bool bypassed, const marivel::ChordSettings&,
                   const marivel::PlayTiming&);
    void takePendingInput (bool bypassed, const marivel::ChordSettings&, const marivel::PlayTiming&);
    void walkEvent (const juce::MidiMessageMetadata& event, int numSamples, const marivel::ChordSettings&,
                    const marivel::PlayTiming&);
    void walkEventBypassed (const juce::MidiMessageMetadata& event, int numSamples, const marivel::PlayTiming&);
    void passThrough (const juce::MidiMessageMetadata& event, int offset, int outChannel);
    void stashZeroLengthBlock (juce::MidiBuffer& midi);
    void renderPreview (juce::AudioBuffer<float>& buffer, int numSamples);
    void deliverToHost (juce::MidiBuffer& midi);
    void reserveSpareHostMidi();

    juce::AudioProcessorValueTreeState parameters;
    std::atomic<int32_t> lastPadIndex { -1 };
    int32_t litPadKey = -1; // audio thread: (channel - 1) * 128 + note of the key that lit lastPadIndex
    StateLink stateLink { *this };
    PluginState state { parameters, stateLink };
    PresetStore presetStore { state };
    marivel::NoteScheduler scheduler;
    marivel::PreviewSynth previewSynth;
    juce::MidiBuffer outputMidi;
    BoundedMidiSink outputSink;
    marivel::OutputBudget outputBudget; // in front of outputSink; carries what a full block owes
    juce::MidiBuffer spareHostMidi;     // storage traded to a host whose buffer is too small
    bool spareHostMidiReady = false;
    const juce::uint8* grantedHostStorage = nullptr; // the storage the host's buffer got in that trade
    juce::MidiBuffer pendingInput; // events of a zero-length block, replayed at the next block's start
    int pendingInputBytes = 0;
    marivel::TripleBuffer<marivel::PadSet> padBuffer;
    marivel::TripleBuffer<marivel::LearnedShape> learnedBuffer;
    marivel::TripleBuffer<marivel::LastChordInfo> lastChordBuffer;
    uint32_t lastChordSerial = 0;
    std::atomic<int32_t> learnRequest { 0 };
    std::atomic<uint8_t> learning { 0 };
    uint8_t learnHeld[128] {};
    uint8_t learnCaptured[128] {};
    marivel::LearnCapture learnCapture;
    std::atomic<uint8_t> detecting { 0 };
    std::atomic<uint8_t> detectReset { 0 };
    marivel::AnalysisStats analysis;
    PrivateDragFolder dragFolder { makeInstanceTag (this) };
    std::atomic<uint8_t> panicRequest { 0 };
    std::atomic<uint8_t> stateChanged { 0 };
    std::atomic<uint8_t> releasePending { 0 };
    bool wasPlaying = false;
    bool wasBypassed = false;
    bool wasLatch = false;
    bool wasPreview = false;
    UiNoteFifo uiNotes;
    int32_t padPressBase[8] { -1, -1, -1, -1, -1, -1, -1, -1 }; // audio thread: padBase each held pad was pressed with
    std::atomic<uint32_t> soundingNoteMask[4] {};
    std::atomic<uint32_t> heldNoteMask[4] {};
    double sampleRate = 48000.0;
    int64_t samplePosition = 0;
    std::atomic<double> hostBpm { 120.0 };
    std::atomic<float>* rawParams[marivel::numParameters] {};
    float parameterDefault[marivel::numParameters] {};
    float parameterLow[marivel::numParameters] {};
    float parameterHigh[marivel::numParameters] {};
    marivel::ParameterSnapshot blockParameters; // audio thread: what this block plays with

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MarivelAudioProcessor)
};
