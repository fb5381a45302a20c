#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>

class PluginState;

// A parameter's default in its own units (a choice's index, a note number, milliseconds, ...).
float defaultInOwnUnits (const juce::RangedAudioParameter& parameter);

// Every parameter change made by program logic: inside a host gesture, clamped and snapped to the step.
void setParameterWithGesture (juce::RangedAudioParameter& parameter, float value);
void setParameterById (juce::AudioProcessorValueTreeState& state, const juce::String& id, float value);
bool isKeptOnPresetLoad (const juce::String& id);

// The banks of the presets that are not factory presets (those carry their category as their bank).
inline constexpr const char* userBank = "USER";
inline constexpr const char* randomBank = "RANDOM";

// The longest preset name: the save dialog's field takes no more, and a name restored or loaded from
// elsewhere is cut to it.
constexpr int maxPresetNameLength = 60;

// A preset name as it may be shown, saved and compared: control and bidirectional formatting characters
// removed, lone surrogates and anything past U+10FFFF replaced by U+FFFD (so a save can always be read
// back), then cut to maxPresetNameLength characters. Reads only as far as it keeps.
juce::String cleanPresetName (const juce::String& name);

// The name a user preset file gives its preset: the file's name without its extension, cleaned.
juce::String presetNameForFile (const juce::File& file);

// The file-name part of a typed preset name: cleaned, trimmed, without the characters
// File::createLegalFileName removes (separators among them) and without leading dots or tildes, so it
// always names a file directly inside the presets folder. Empty when nothing usable is left or the name
// is one Windows reserves for a device (CON, NUL, COM1...).
juce::String makeLegalPresetName (const juce::String& typed);

// File() when the system reports no Documents folder.
juce::File getPresetFolder();
juce::String getPresetFolderText();
// File() when the name has no legal form or there is no presets folder.
juce::File getUserPresetFile (const juce::String& name);

// The plug-in's preset desk: random settings, new pads, factory and user presets, preset name and bank,
// all on the plug-in's state. Message thread only, except syncFactoryIndexWithState, which runs wherever
// the host restores state.
class PresetStore
{
public:
    explicit PresetStore (PluginState& owner);

    void rerollPads();
    void randomisePreset();
    void loadFactoryPreset (int index);
    bool loadUserPreset (const juce::File& file);
    bool saveUserPreset (const juce::String& name);
    juce::Array<juce::File> getUserPresetFiles() const;

    juce::String getPresetName() const;
    juce::String getPresetBank() const;
    void setPresetNameAndBank (const juce::String& name, const juce::String& bank);
    void resetParameters();

    int getFactoryIndex() const { return factoryIndex.load(); }
    // After a host restore: the factory entry whose name and bank match the restored ones, or -1.
    void syncFactoryIndexWithState();
    // Tests seed the store's random source to make random settings reproducible.
    void setSeed (juce::int64 seed) { random.setSeed (seed); }

private:
    PluginState* pluginState;
    juce::Random random;
    std::atomic<int> factoryIndex { -1 }; // a host may restore state, and so reset it, on its own thread
    uint32_t randomCount = 0;             // counts up and wraps
};
