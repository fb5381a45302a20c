#pragma once

// Where everything of the main content sits, in design units of the 1000 x 470 content (the editor
// scales the content as a whole). One place for the content's rectangles and its control table.

#include <juce_graphics/juce_graphics.h>

#include <array>

namespace ContentLayout
{
// Tabs of the control grid; header controls are always shown.
enum Tab
{
    headerTab = -1,
    chordTab = 0,
    voicingTab = 1,
    playTab = 2
};

inline constexpr int numTabs = 3;

// The grid of tab controls: columns 77 units apart (73 wide, 4 apart), rows 70 apart, 66 high.
juce::Rectangle<int> controlCell (int column, int row, int span = 1);

// A choice box takes 38 units 12 below its cell's top; a toggle 26 units, centred, 7 wider each side.
juce::Rectangle<int> choiceBounds (juce::Rectangle<int> cell);
juce::Rectangle<int> toggleBounds (juce::Rectangle<int> cell);

// One parameter's control: its tab, parameter id, caption (UTF-8) and cell (header controls give
// their cell directly).
struct ControlSpec
{
    int tab;
    const char* parameterId;
    const char* caption;
    juce::Rectangle<int> cell;
};

inline constexpr int numControls = 35;

// In the order the controls are made and added: the header's four, then CHORD, VOICING, PLAY.
const std::array<ControlSpec, numControls>& controlTable();

// Views placed by the content.
inline const juce::Rectangle<int> presetBar { 300, 6, 420, 26 };
inline const juce::Rectangle<int> panicButton { 848, 9, 56, 20 };
inline const juce::Rectangle<int> infoButton { 966, 9, 20, 20 };
inline const juce::Rectangle<int> analyseButton { 122, 174, 62, 18 };
inline const std::array<juce::Rectangle<int>, 3> scaleResultButtons { juce::Rectangle<int> { 16, 195, 168, 20 },
                                                                      juce::Rectangle<int> { 16, 216, 168, 20 },
                                                                      juce::Rectangle<int> { 16, 237, 168, 20 } };
inline const juce::Rectangle<int> whirlpool { 12, 262, 176, 180 };
inline const juce::Rectangle<int> tabSelector { 204, 52, 76, 124 };
inline const juce::Rectangle<int> sea { 196, 192, 564, 268 };
inline const juce::Rectangle<int> pads { 774, 196, 208, 258 };
// Tab members besides the controls: the learn box on CHORD, the voicing display on VOICING.
inline const juce::Rectangle<int> learnBox { 600, 48, 150, 64 };
inline const juce::Rectangle<int> voicingView { 600, 46, 381, 136 };

// The backdrop's panels under the views, and the line between the tab selector and the tab controls.
inline const juce::Rectangle<int> leftColumnPanel { 10, 40, 180, 420 };
inline const juce::Rectangle<int> controlPanel { 196, 40, 794, 146 };
inline const juce::Rectangle<int> padsPanel { 766, 192, 224, 268 };
inline const juce::Rectangle<int> tabDivider { 286, 50, 1, 126 };

// What the tick repaints of the content itself between full repaints: the small title wave.
inline const juce::Rectangle<int> titleWave { 14, 10, 36, 26 };
// The scale panel's ANALYSER row and header, repainted when the panel changes.
inline const juce::Rectangle<int> scalePanelRow { 10, 172, 180, 20 };
inline const juce::Rectangle<int> scaleHeader { 20, 176, 104, 14 };
} // namespace ContentLayout
