/*
 * Loads one VST3 plug-in through the framework's format and drives it block by block the way a DAW
 * does. load creates the instance at the current rate and block size and collects the plug-in's
 * own parameters. prepare applies the output layout and sizes a scratch buffer, and processBlock
 * runs each block through a view onto that buffer, preparing again whenever it has to. The
 * prepared flag links release, prepare and the layout query: releaseResources is only called after
 * a successful prepare, and a layout question leaves the plug-in released until the next block.
 * Every parameter getter and setter resolves its target through findParameter.
 */
#include "HostSession.h"

#include "ParameterValues.h"
#include "PluginBinary.h"

HostSession::HostSession() = default;

HostSession::~HostSession()
{
    // release calls into the instance, so it has to run before reset. The play head pointer is
    // cleared first so that the plug-in keeps no pointer into this session while it is torn down.
    if (instance != nullptr)
    {
        release();
        instance->setPlayHead (nullptr);
        instance.reset();
    }
}

juce::Result HostSession::load (const juce::File& bundle)
{
    if (! bundle.exists())
        return juce::Result::fail ("No plug-in at " + bundle.getFullPathName());

    juce::OwnedArray<juce::PluginDescription> types;
    // The bundle is mapped to its binary by pluginBinaryFor. Only the first description found is
    // used.
    format.findAllTypesForFile (types, pluginBinaryFor (bundle).getFullPathName());

    if (types.isEmpty())
        return juce::Result::fail ("Not a loadable VST3 plug-in: " + bundle.getFullPathName());

    juce::String error;
    // Before any prepare this uses the defaults of 48000 Hz and 512 samples. On a later load it
    // uses the last prepared settings.
    auto created = format.createInstanceFromDescription (*types[0], currentRate, currentMaxBlock, error);

    if (created == nullptr)
        return juce::Result::fail ("Could not create " + types[0]->name + ": "
                                   + (error.isNotEmpty() ? error : juce::String ("unknown error")));

    // The new instance starts unprepared at sample zero, so the flag and counters are reset. The
    // parameter list is rebuilt because its pointers belong to the instance.
    description = *types[0];
    instance = std::move (created);
    instance->setPlayHead (&playHead);
    prepared = false;
    samplePosition = 0;
    blockCount = 0;
    collectParameters();
    return juce::Result::ok();
}

PluginIdentity HostSession::getIdentity() const
{
    PluginIdentity identity;
    identity.name = description.name;
    identity.vendor = description.manufacturerName;
    identity.version = description.version;
    identity.category = description.category;
    identity.formatName = description.pluginFormatName;
    identity.fileOrIdentifier = description.fileOrIdentifier;
    identity.isInstrument = description.isInstrument;

    if (instance != nullptr)
    {
        identity.acceptsMidi = instance->acceptsMidi();
        identity.producesMidi = instance->producesMidi();
        identity.tailSeconds = instance->getTailLengthSeconds();
    }

    return identity;
}

std::vector<BusInfo> HostSession::getBuses() const
{
    std::vector<BusInfo> buses;

    if (instance == nullptr)
        return buses;

    for (const auto isInput : { true, false })
    {
        for (int i = 0; i < instance->getBusCount (isInput); ++i)
        {
            if (auto* bus = instance->getBus (isInput, i))
            {
                BusInfo info;
                info.isInput = isInput;
                info.index = i;
                info.name = bus->getName();
                info.numChannels = bus->getNumberOfChannels();
                info.layoutName = bus->getCurrentLayout().getDescription();
                info.enabled = bus->isEnabled();
                buses.push_back (info);
            }
        }
    }

    return buses;
}

//==============================================================================
juce::String HostSession::vst3IdForStringId (const juce::String& stringId)
{
    // The mask clears the sign bit, so the text is always a non-negative number, the form the
    // hosted numeric id takes.
    return juce::String (stringId.hashCode() & 0x7fffffff);
}

bool HostSession::isOwnParameter (juce::AudioProcessorParameter& parameter) const
{
    // This assumes an instance is loaded. It is only called from collectParameters, after load has
    // created one.
    if (&parameter == instance->getBypassParameter())
        return false;

    // JUCE's VST3 wrapper stands in for MIDI controllers with hidden, non-automatable parameters.
    return parameter.isAutomatable() || ! parameter.getName (256).startsWith ("MIDI CC ");
}

void HostSession::collectParameters()
{
    ownParameters.clear();

    for (auto* parameter : instance->getParameters())
        if (isOwnParameter (*parameter))
            ownParameters.push_back (parameter);
}

ParameterInfo HostSession::describe (int index, juce::AudioProcessorParameter& parameter) const
{
    ParameterInfo info;
    info.index = index;
    info.hostIndex = parameter.getParameterIndex();

    // Parameters without a hosted id fall back to their index in the full list, so "id" is never
    // empty.
    if (auto* hosted = dynamic_cast<juce::HostedAudioProcessorParameter*> (&parameter))
        info.id = hosted->getParameterID();
    else
        info.id = juce::String (info.hostIndex);

    info.name = parameter.getName (1024);
    info.label = parameter.getLabel();
    info.numSteps = parameter.getNumSteps();
    info.isDiscrete = parameter.isDiscrete();
    info.isBoolean = parameter.isBoolean();
    // The texts at normalised 0 and 1 show the range in the plug-in's own units.
    info.minText = parameter.getText (0.0f, 1024);
    info.maxText = parameter.getText (1.0f, 1024);
    info.defaultNormalised = parameter.getDefaultValue();
    info.defaultText = parameter.getText (info.defaultNormalised, 1024);
    info.currentNormalised = parameter.getValue();
    info.currentText = parameter.getText (info.currentNormalised, 1024);
    return info;
}

std::vector<ParameterInfo> HostSession::getParameters() const
{
    std::vector<ParameterInfo> infos;

    for (size_t i = 0; i < ownParameters.size(); ++i)
        infos.push_back (describe ((int) i, *ownParameters[i]));

    return infos;
}

juce::AudioProcessorParameter* HostSession::findParameter (const juce::String& idOrName) const
{
    // The key is trimmed, so "gain=..." and " gain = ..." find the same parameter. The hashed form
    // lets a string id such as "strum" match the numeric VST3 id.
    const auto key = idOrName.trim();
    const auto hashed = vst3IdForStringId (key);

    // The first pass matches ids only and the second matches names, ignoring case. An id match
    // therefore beats a name match that comes earlier in order. With no instance loaded, the list
    // is empty and null comes back.
    for (const auto matchName : { false, true })
    {
        for (auto* parameter : ownParameters)
        {
            auto* hosted = dynamic_cast<juce::HostedAudioProcessorParameter*> (parameter);
            const auto id = hosted != nullptr ? hosted->getParameterID() : juce::String();

            // Parameters with no hosted id are skipped here, so an empty key cannot match them by
            // id.
            if (! matchName && id.isNotEmpty() && (id == key || id == hashed))
                return parameter;

            if (matchName && parameter->getName (1024).equalsIgnoreCase (key))
                return parameter;
        }
    }

    return nullptr;
}

juce::AudioProcessorParameter* HostSession::getBypassParameter() const
{
    return instance != nullptr ? instance->getBypassParameter() : nullptr;
}

juce::Result HostSession::setParameterNormalised (const juce::String& idOrName, float normalised)
{
    auto* parameter = findParameter (idOrName);

    if (parameter == nullptr)
        return juce::Result::fail ("No parameter \"" + idOrName + "\"");

    // Written negated so that NaN, which fails both comparisons, is rejected too.
    if (! (normalised >= 0.0f && normalised <= 1.0f))
        return juce::Result::fail ("Normalised value for \"" + idOrName + "\" must lie in 0..1");

    parameter->setValueNotifyingHost (normalised);
    return juce::Result::ok();
}

juce::Result HostSession::setParameterValue (const juce::String& idOrName, const juce::String& valueText)
{
    auto* parameter = findParameter (idOrName);

    if (parameter == nullptr)
        return juce::Result::fail ("No parameter \"" + idOrName + "\"");

    float normalised = 0.0f;
    // The parameter changes only when the text converts. A failing result is passed back
    // unchanged.
    const auto result = normalisedFromText (*parameter, valueText, normalised);

    if (result.wasOk())
        parameter->setValueNotifyingHost (normalised);

    return result;
}

juce::Result HostSession::setParameterFromAssignment (const juce::String& assignment)
{
    if (! assignment.containsChar ('='))
        return juce::Result::fail ("Expected id=value, got \"" + assignment + "\"");

    // The split is at the first '=', so "mode=a=b" sets "mode" from the text "a=b".
    return setParameterValue (assignment.upToFirstOccurrenceOf ("=", false, false),
                              assignment.fromFirstOccurrenceOf ("=", false, false));
}

float HostSession::getParameterNormalised (const juce::String& idOrName) const
{
    auto* parameter = findParameter (idOrName);
    // An unknown id gives 0, which looks the same as a real value of 0.
    return parameter != nullptr ? parameter->getValue() : 0.0f;
}

juce::String HostSession::getParameterText (const juce::String& idOrName) const
{
    auto* parameter = findParameter (idOrName);
    return parameter != nullptr ? parameter->getCurrentValueAsText() : juce::String();
}

//==============================================================================
bool HostSession::supportsOutputLayout (const juce::AudioChannelSet& layout)
{
    // Layouts can only be checked unprepared, so the plug-in is released first. Only the first
    // output bus is changed, and only in the copy being checked. prepared stays false, so the next
    // processBlock prepares again with the stored layout.
    if (instance == nullptr || instance->getBusCount (false) == 0)
        return false;

    release();
    auto layouts = instance->getBusesLayout();
    layouts.outputBuses.getReference (0) = layout;
    return instance->checkBusesLayoutSupported (layouts);
}

juce::Result HostSession::prepare (double sampleRate, int maxBlockSize, const juce::AudioChannelSet& outputLayout)
{
    if (instance == nullptr)
        return juce::Result::fail ("No plug-in loaded");

    // The arguments are checked before release, so bad arguments leave a prepared plug-in
    // prepared.
    if (sampleRate <= 0.0 || maxBlockSize < 1)
        return juce::Result::fail ("Sample rate and block size must be positive");

    release();

    if (instance->getBusCount (false) > 0)
    {
        auto layouts = instance->getBusesLayout();
        layouts.outputBuses.getReference (0) = outputLayout;

        // On refusal the plug-in stays released and the stored rate, block size and layout keep
        // their old values.
        if (! instance->setBusesLayout (layouts))
            return juce::Result::fail ("The plug-in refuses the output layout " + outputLayout.getDescription());
    }

    currentRate = sampleRate;
    currentMaxBlock = maxBlockSize;
    currentLayout = outputLayout;
    playHead.setSampleRate (sampleRate);
    instance->setRateAndBufferSizeDetails (sampleRate, maxBlockSize);
    instance->prepareToPlay (sampleRate, maxBlockSize);

    // The plug-in processes in place, so the buffer needs the larger channel count, and at least
    // one channel. For example, 2 inputs and 6 outputs give 6 channels.
    const auto channels = juce::jmax (1, instance->getTotalNumInputChannels(), instance->getTotalNumOutputChannels());
    scratch.setSize (channels, maxBlockSize);
    prepared = true;
    return juce::Result::ok();
}

void HostSession::release()
{
    if (prepared)
        instance->releaseResources();

    prepared = false;
}

void HostSession::ensurePrepared (int numSamples)
{
    // Example: prepared at 512, a 1024-sample block prepares again at 1024, and a later 256-sample
    // block keeps 1024. If prepare fails, prepared stays false and processBlock returns no audio.
    if (prepared && numSamples <= currentMaxBlock)
        return;

    // A block longer than announced: announce it, as a DAW does when its buffer size changes.
    prepare (currentRate, juce::jmax (currentMaxBlock, numSamples), currentLayout);
}

void HostSession::setTransport (const TransportState& transport)
{
    playHead.setTransport (transport);

    if (instance != nullptr)
        instance->setPlayHead (transport.hasPlayHead ? &playHead : nullptr);
}

const juce::AudioBuffer<float>& HostSession::processBlock (int numSamples, juce::MidiBuffer& midi, bool bypassed)
{
    // A negative count is treated as an empty block.
    numSamples = juce::jmax (0, numSamples);

    if (instance != nullptr)
        ensurePrepared (numSamples);

    // Nothing to run: no output, no audio channels.
    if (! prepared)
    {
        // Clearing midi keeps the caller from reading its own input back as the plug-in's output.
        midi.clear();
        blockView.setDataToReferTo (scratch.getArrayOfWritePointers(), 0, 0);
        return blockView;
    }

    // The view borrows the first numSamples samples of scratch without allocating. Clearing it
    // means input channels carry silence.
    blockView.setDataToReferTo (scratch.getArrayOfWritePointers(), scratch.getNumChannels(), numSamples);
    blockView.clear();

    if (bypassed)
        instance->processBlockBypassed (blockView, midi);
    else
        instance->processBlock (blockView, midi);

    // The timeline and counters advance only for blocks that actually ran.
    playHead.advance (numSamples);
    samplePosition += numSamples;
    ++blockCount;
    return blockView;
}

//==============================================================================
juce::MemoryBlock HostSession::saveState()
{
    juce::MemoryBlock state;

    if (instance != nullptr)
        instance->getStateInformation (state);

    return state;
}

void HostSession::restoreState (const juce::MemoryBlock& state)
{
    // The size is narrowed to int, as the framework's call expects.
    if (instance != nullptr)
        instance->setStateInformation (state.getData(), (int) state.getSize());
}
