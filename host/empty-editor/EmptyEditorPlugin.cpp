// A plug-in whose window draws nothing and runs no timer: the host tool opens it the same way as
// Marivel, so that what any plug-in window costs under this framework (its event loop, its window's
// own refresh timer) can be told apart from what Marivel's window adds.

#include <juce_audio_processors/juce_audio_processors.h>

namespace
{
constexpr int designWidth = 1000;
constexpr int designHeight = 470;

class EmptyEditor final : public juce::AudioProcessorEditor
{
public:
    explicit EmptyEditor (juce::AudioProcessor& owner) : juce::AudioProcessorEditor (owner)
    {
        setOpaque (true);
        setResizable (true, true);
        setResizeLimits (700, 329, 2000, 940);

        if (auto* sizeLimits = getConstrainer())
            sizeLimits->setFixedAspectRatio ((double) designWidth / (double) designHeight);

        setSize (designWidth, designHeight);
    }

    void paint (juce::Graphics& g) override { g.fillAll (juce::Colours::black); }
};

class EmptyEditorProcessor final : public juce::AudioProcessor
{
public:
    EmptyEditorProcessor()
        : juce::AudioProcessor (BusesProperties().withOutput ("Output", juce::AudioChannelSet::stereo(), true))
    {
    }

    const juce::String getName() const override { return "Empty Editor"; }
    void prepareToPlay (double, int) override {}
    void releaseResources() override {}
    using juce::AudioProcessor::processBlock;
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&) override { buffer.clear(); }

    bool hasEditor() const override { return true; }
    juce::AudioProcessorEditor* createEditor() override { return new EmptyEditor (*this); }

    double getTailLengthSeconds() const override { return 0.0; }
    bool acceptsMidi() const override { return true; }
    bool producesMidi() const override { return false; }

    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram (int) override {}
    const juce::String getProgramName (int) override { return {}; }
    void changeProgramName (int, const juce::String&) override {}

    void getStateInformation (juce::MemoryBlock&) override {}
    void setStateInformation (const void*, int) override {}
};
} // namespace

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new EmptyEditorProcessor();
}
