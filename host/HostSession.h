#pragma once

#include "HostTypes.h"
#include "ScriptedPlayHead.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>
#include <vector>

// One loaded VST3 plug-in, driven the way a DAW drives it, on the calling thread (which must be the
// thread that created the session: it acts as the message thread). Nothing here opens a window.
//
// Parameters are found by the plug-in's string id (e.g. "strum", matched through the VST3 id a JUCE
// plug-in derives from it), by the hosted numeric id, or by display name. Values are set either
// normalised (0..1) or as text in the parameter's own units: a number ("12.5", "-6", "5"), a choice
// name ("Gamme"), a note name ("C3") or on/off. For choice and bool parameters a whole number that
// matches no choice name selects that choice index.
class HostSession
{
public:
    HostSession();
    ~HostSession();

    juce::Result load (const juce::File& bundle);
    bool isLoaded() const { return instance != nullptr; }
    juce::AudioPluginInstance* getInstance() const { return instance.get(); }

    PluginIdentity getIdentity() const;
    std::vector<BusInfo> getBuses() const;

    // The plug-in's own parameters in host order: the wrapper's Bypass and hidden MIDI controller
    // parameters are left out.
    std::vector<ParameterInfo> getParameters() const;
    int getNumParameters() const { return (int) ownParameters.size(); }
    juce::AudioProcessorParameter* findParameter (const juce::String& idOrName) const;
    juce::AudioProcessorParameter* getBypassParameter() const;
    static juce::String vst3IdForStringId (const juce::String& stringId);

    juce::Result setParameterNormalised (const juce::String& idOrName, float normalised);
    juce::Result setParameterValue (const juce::String& idOrName, const juce::String& valueText);
    // "id=value", the value as for setParameterValue.
    juce::Result setParameterFromAssignment (const juce::String& assignment);
    float getParameterNormalised (const juce::String& idOrName) const;
    juce::String getParameterText (const juce::String& idOrName) const;

    // Layouts can only be asked about while the plug-in is not prepared; asking releases it, and the
    // next block prepares it again with the last settings.
    bool supportsOutputLayout (const juce::AudioChannelSet& layout);
    juce::Result prepare (double sampleRate, int maxBlockSize, const juce::AudioChannelSet& outputLayout);
    bool isPrepared() const { return prepared; }
    double getSampleRate() const { return currentRate; }
    int getMaxBlockSize() const { return currentMaxBlock; }
    const juce::AudioChannelSet& getOutputLayout() const { return currentLayout; }

    void setTransport (const TransportState& transport);
    const TransportState& getTransport() const { return playHead.getTransport(); }

    // Runs one block of numSamples (0 allowed). midi holds the block's input at offsets inside the
    // block and receives the plug-in's output the same way. bypassed runs the plug-in's bypassed
    // path. The returned audio stays valid until the next block.
    const juce::AudioBuffer<float>& processBlock (int numSamples, juce::MidiBuffer& midi, bool bypassed);
    juce::int64 getSamplePosition() const { return samplePosition; }
    int getBlockCount() const { return blockCount; }

    juce::MemoryBlock saveState();
    void restoreState (const juce::MemoryBlock& state);

private:
    void collectParameters();
    bool isOwnParameter (juce::AudioProcessorParameter& parameter) const;
    ParameterInfo describe (int index, juce::AudioProcessorParameter& parameter) const;
    void ensurePrepared (int numSamples);
    void release();

    // Keeps the framework (message manager included) alive as long as the plug-in.
    juce::ScopedJuceInitialiser_GUI juceInitialiser;
    juce::VST3PluginFormat format;
    juce::PluginDescription description;
    ScriptedPlayHead playHead;
    std::unique_ptr<juce::AudioPluginInstance> instance;
    std::vector<juce::AudioProcessorParameter*> ownParameters;

    bool prepared = false;
    double currentRate = 48000.0;
    int currentMaxBlock = 512;
    juce::AudioChannelSet currentLayout = juce::AudioChannelSet::stereo();
    juce::AudioBuffer<float> scratch;
    juce::AudioBuffer<float> blockView;
    juce::int64 samplePosition = 0;
    int blockCount = 0;

    JUCE_DECLARE_NON_COPYABLE (HostSession)
};
