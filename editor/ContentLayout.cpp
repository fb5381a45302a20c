/*
 * Lays out the tabbed controls in design units. controlCell turns a grid column and row into a
 * cell, choiceBounds and toggleBounds fit a control inside a cell, and controlTable lists each
 * control with its tab, two strings and its bounds. The header tab's entries have fixed
 * rectangles, while the other tabs place theirs on the shared grid, so the same column and row on
 * two tabs land on the same spot.
 */
#include "ContentLayout.h"

namespace ContentLayout
{
// Cells sit on a 77 x 70 pitch from 292, 46, and a cell spanning several columns loses only one
// 4-unit gap. With span 1, controlCell (2, 1) gives x 446, y 116, 73 x 66.
juce::Rectangle<int> controlCell (int column, int row, int span)
{
    return { 292 + 77 * column, 46 + 70 * row, 77 * span - 4, 66 };
}

// The control fills the cell's width in a 38-unit band that starts 12 units below the cell's top.
juce::Rectangle<int> choiceBounds (juce::Rectangle<int> cell)
{
    return { cell.getX(), cell.getY() + 12, cell.getWidth(), 38 };
}

// The toggle is widened 7 units on each side and centred at 26 high. In a 66-high cell it starts
// (66 - 26) / 2 = 20 below the top.
juce::Rectangle<int> toggleBounds (juce::Rectangle<int> cell)
{
    // Integer division truncates towards zero, as the centring wants.
    return { cell.getX() - 7, cell.getY() + (cell.getHeight() - 26) / 2, cell.getWidth() + 14, 26 };
}

const std::array<ControlSpec, numControls>& controlTable()
{
    // The table is built once, on the first call, and the returned reference stays valid from then
    // on. If it lists fewer entries than numControls, the remaining entries are value-initialised.
    // If it lists more, the code does not compile.
    static const std::array<ControlSpec, numControls> table { {
        { headerTab, "mode", "Mode", { 18, 32, 164, 40 } },
        { headerTab, "root", "Tonique", { 18, 76, 62, 40 } },
        { headerTab, "scale", "Gamme", { 82, 76, 100, 40 } },
        { headerTab, "style", "Style", { 18, 120, 164, 40 } },

        { chordTab, "chordType", "Accord", controlCell (0, 0) },
        { chordTab, "outOfScale", "Hors gamme", controlCell (1, 0) },
        { chordTab, "blackKeys", "Touches noires", controlCell (2, 0) },
        { chordTab, "fixedShape", "Accord fixe", controlCell (3, 0) },
        { chordTab, "padBase", "Note pad 1", controlCell (6, 0) },
        { chordTab, "outChannel", "Canal", controlCell (0, 1) },
        { chordTab, "preview", "Preview", controlCell (1, 1) },
        { chordTab, "previewLevel", "Niveau", controlCell (2, 1) },

        { voicingTab, "inversion", "Renversement", controlCell (0, 0) },
        { voicingTab, "spread", u8"Écartement", controlCell (1, 0) },
        { voicingTab, "maxVoices", "Voix max", controlCell (2, 0) },
        { voicingTab, "bass", "Basse", controlCell (3, 0) },
        { voicingTab, "lowNote", "Note basse", controlCell (0, 1) },
        { voicingTab, "highNote", "Note haute", controlCell (1, 1) },
        { voicingTab, "octave", "Octave", controlCell (2, 1) },
        { voicingTab, "transpose", "Transpo", controlCell (3, 1) },

        { playTab, "strum", "Strum", controlCell (0, 0) },
        { playTab, "strumDir", "Sens", controlCell (1, 0) },
        { playTab, "strumSync", "Sync", controlCell (2, 0) },
        { playTab, "strumSyncRate", "Valeur", controlCell (3, 0) },
        { playTab, "humanTime", "Human T", controlCell (4, 0) },
        { playTab, "humanVel", "Human V", controlCell (5, 0) },
        { playTab, "durMode", u8"Durée", controlCell (6, 0) },
        { playTab, "duration", "Longueur", controlCell (7, 0) },
        { playTab, "latch", "Latch", controlCell (8, 0) },
        { playTab, "velMode", "Velocity", controlCell (0, 1) },
        { playTab, "velFixed", "Vel fixe", controlCell (1, 1) },
        { playTab, "velCurve", "Courbe", controlCell (2, 1) },
        { playTab, "balBass", u8"Éq. basse", controlCell (3, 1) },
        { playTab, "balMid", u8"Éq. milieu", controlCell (4, 1) },
        { playTab, "balTop", u8"Éq. aigu", controlCell (5, 1) },
    } };
    return table;
}
} // namespace ContentLayout
