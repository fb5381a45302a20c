#include "PadTile.h"

#include "PluginProcessor.h"

PadLabelKey PadLabelKey::fromSettings (const ChordSettings& s)
{
    PadLabelKey key;
    key.lowNote = s.lowNote;
    key.highNote = s.highNote;
    key.bass = s.bass;
    key.maxVoices = s.maxVoices;
    key.spread = s.spread;
    key.root = s.root;
    key.scale = s.scale;
    key.transposition = s.transposition;
    key.padBase = s.padBase;
    return key;
}

bool PadLabelKey::operator== (const PadLabelKey& o) const
{
    return lowNote == o.lowNote && highNote == o.highNote && bass == o.bass && maxVoices == o.maxVoices
           && spread == o.spread && root == o.root && scale == o.scale && transposition == o.transposition
           && padBase == o.padBase;
}

PadTile::PadTile (MarivelAudioProcessor& owner, int padIndex)
    : processor (&owner), index (padIndex)
{
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
}

PadTile::~PadTile()
{
    releasePress();
}

bool PadTile::update (bool, const PadTickInputs&) { return false; }
juce::PopupMenu PadTile::buildMenu() const { return {}; }
void PadTile::applyMenuChoice (int) {}
void PadTile::releasePress() {}
void PadTile::refreshLabel (const PadTickInputs&) {}
void PadTile::showMenu() {}
void PadTile::mouseEnter (const juce::MouseEvent&) {}
void PadTile::mouseExit (const juce::MouseEvent&) {}
void PadTile::mouseDown (const juce::MouseEvent&) {}
void PadTile::mouseUp (const juce::MouseEvent&) {}
void PadTile::paint (juce::Graphics&) {}
void PadTile::paintAnimatedLayer (juce::Graphics&, float, bool) {}
void PadTile::paintStaticLayer (juce::Graphics&) {}
