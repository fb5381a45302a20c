#pragma once

#include "HarmonyTypes.h"
#include "ParameterSnapshot.h"

#include <cstdint>

namespace juce
{
class AudioProcessorValueTreeState;
class File;
} // namespace juce

class PresetStore;
class PrivateDragFolder;

// What the window's views see of the plug-in: the values they read once per tick and the requests they
// make. The processor implements it; the views include this, not the processor, so they are built
// without the audio code's headers and use nothing else of it. Each call keeps the processor's threading.
class ViewModel
{
public:
    virtual ~ViewModel() = default;

    // Read on each tick.
    virtual marivel::ParameterSnapshot readParameters() const = 0;
    virtual marivel::ChordSettings getChordSettings() const = 0;
    virtual marivel::LastChordInfo readLastChord() = 0;
    virtual void getSoundingNoteMask (uint32_t out[4]) const = 0;
    virtual void getHeldNoteMask (uint32_t out[4]) const = 0;
    virtual int getLastPadIndex() const = 0;
    virtual bool isLearning() const = 0;
    virtual bool isDetecting() const = 0;
    virtual void getAnalysisWeights (float pc[12], float bass[12]) const = 0;
    virtual uint32_t getAnalysisChangeCount() const = 0;
    virtual uint32_t getSharedStateChangeCount() const = 0;
    virtual marivel::PadSet getCurrentPads() const = 0;
    virtual marivel::LearnedShape getCurrentLearned() const = 0;

    // Asked by the views.
    virtual bool pushUiNote (int number, int velocity, bool isPad) = 0;
    virtual void requestLearnToggle() = 0;
    virtual void requestPanic() = 0;
    virtual void setDetecting (bool shouldDetect) = 0;
    virtual void commitLearnedChord() = 0;
    virtual void setPad (int index, const marivel::PadSlot& pad) = 0;
    virtual PresetStore& getPresetStore() = 0;

    // Clips: written to the export folder, or dragged out from the instance's own folder.
    virtual juce::File getMidiExportFolder() const = 0;
    virtual bool exportProgressionMidi (const juce::File& file, int bars) const = 0;
    virtual PrivateDragFolder& getDragFolder() noexcept = 0;

    // What the window's controls attach to.
    virtual juce::AudioProcessorValueTreeState& getParameterState() = 0;
};
