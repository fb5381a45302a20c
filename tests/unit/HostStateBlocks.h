#pragma once

// Host state blocks for tests: any text wrapped as the framework lays a block out, and an instance's own.

#include "PluginProcessor.h"

// A host block around any text: magic, length, the text and a zero byte, as the framework lays it out.
inline juce::MemoryBlock blockFor (const juce::String& text)
{
    juce::MemoryBlock block;
    juce::MemoryOutputStream out (block, false);
    out.writeInt (0x21324356);
    out.writeInt ((int) text.getNumBytesAsUTF8());
    out.write (text.toRawUTF8(), text.getNumBytesAsUTF8());
    out.writeByte (0);
    return block;
}

inline juce::MemoryBlock stateOf (MarivelAudioProcessor& p)
{
    juce::MemoryBlock block;
    p.getStateInformation (block);
    return block;
}
