#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include "HarmonyTypes.h"
#include "LearnCapture.h"
#include "ParameterSnapshot.h"

#include <atomic>

// The plug-in's saved state beside its parameters: the pads, the learned shape, the preset's name and
// bank, the state tree that saves and restores them with the parameters, and the lock that keeps each
// whole state operation in one piece. It works on the processor's parameter state; the audio thread
// never touches it and gets the pads and the learned shape through its owner.
class PluginState
{
public:
    // What the state needs from the processor that owns it. Called under the state lock.
    class Owner
    {
    public:
        virtual ~Owner() = default;
        virtual marivel::ParameterSnapshot readParameters() const = 0;
        // The new pads or learned shape, for the audio thread.
        virtual void publishPads (const marivel::PadSet& pads) = 0;
        virtual void publishLearnedShape (const marivel::LearnedShape& shape) = 0;
        // The state was replaced as a whole: the notes playing stop.
        virtual void markStateChanged() = 0;
    };

    PluginState (juce::AudioProcessorValueTreeState& parameters, Owner& owner);

    // The state lock. Each whole state operation (host restore, preset load, random settings, save,
    // new pads) holds it from start to end, so the result is always one of them, whole; the copy
    // getters take it too. It is recursive, the audio thread never takes it, and it is taken before
    // the parameter state's own lock, never after.
    const juce::CriticalSection& getLock() const noexcept { return stateWriteLock; }

    juce::AudioProcessorValueTreeState& getParameterState() noexcept { return parameters; }
    marivel::ParameterSnapshot readParameters() const { return owner.readParameters(); }
    void markStateChanged() { owner.markStateChanged(); }

    juce::ValueTree createStateTree();
    // What a user preset file holds: the state tree without anything a host restore brought along.
    juce::ValueTree createPresetTree();
    void applyStateTree (const juce::ValueTree& tree, bool isUserPreset);

    // A host's state block: written from the state tree, read back only once checked. readHostState
    // gives nullptr for anything that is not this plug-in's state.
    void writeHostState (juce::MemoryBlock& destData);
    static std::unique_ptr<juce::XmlElement> readHostState (const void* data, int sizeInBytes);

    void setPads (const marivel::PadSet& pads);
    void setPad (int index, const marivel::PadSlot& pad);
    void setLearnedShape (const marivel::LearnedShape& shape);
    // Copies, so a host restoring state on its own thread never changes what a reader holds.
    marivel::PadSet getCurrentPads() const;
    marivel::LearnedShape getCurrentLearned() const;
    void regeneratePads (uint32_t seed);
    // A newly learned chord, if the capture holds one, becomes the learned shape, then is selected
    // ("Appris" in "Accord fixe") with host gestures, once the state lock is released.
    void commitLearnedChord (marivel::LearnCapture& capture);

    juce::String getPresetName() const;
    juce::String getPresetBank() const;
    void setPresetNameAndBank (const juce::String& name, const juce::String& bank);

    // Counts changes of the pads, the learned shape and the preset's name and bank (it wraps): the window
    // copies them under the state lock only when it moved.
    uint32_t getChangeCount() const { return sharedStateChanges.load (std::memory_order_acquire); }
    // After a change the count does not see by itself (a host restore may bring another name and bank).
    void countChange() { sharedStateChanges.fetch_add (1, std::memory_order_release); }

private:
    // Takes a newly learned shape, if any, and makes it the current one.
    bool takeLearnedShape (marivel::LearnCapture& capture);

    juce::AudioProcessorValueTreeState& parameters;
    Owner& owner;
    marivel::PadSet currentPads;
    marivel::LearnedShape currentLearned;
    std::atomic<uint32_t> sharedStateChanges { 0 }; // raised after each change, under the state lock
    mutable juce::CriticalSection stateWriteLock;

    JUCE_DECLARE_NON_COPYABLE (PluginState)
};
