/*
 * Draws and drives the strip of preset controls: previous and next arrows, a name box that opens
 * the preset menu, SAVE, a folder button and an animated die. resized cuts the bar into areas,
 * hitZone maps a point to one of them, and the mouse handlers route clicks to the actions. Every
 * action goes to the processor's preset store, and the actions end by calling tick. Each tick
 * re-reads the name and bank only when the shared-state count has moved, and it also runs down the
 * die spin and the status line. paint draws only from these cached fields and never reads the
 * store.
 */
#include "panels/PresetBar.h"

#include "FactoryPresets.h"
#include "FolderOpener.h"
#include "PresetStore.h"
#include "ViewModel.h"
#include "look/DrawingHelpers.h"
#include "look/Palette.h"
#include "Utf8Text.h"
#include "ThreadRandom.h"
#include "panels/DialogOwner.h"
#include "panels/SavePanel.h"

using marivel::getFactoryPresets;

namespace
{
// The status line: 2.5 of life, lowered by 1/60 per tick (about 150 ticks, 2.4 s at 16 ms).
constexpr float statusLifeStart = 2.5f;
constexpr float statusLifeStep = 1.0f / 60.0f;
// Each tick multiplies the spin by this factor, starting from 1.0 (one full turn). Since 0.85^43
// is below diceSpinRest, the die settles after about 43 ticks.
constexpr float diceSpinDecay = 0.85f;
constexpr float diceSpinRest = 0.001f;

// Layout, in the bar's own units.
constexpr int sideButtonExtra = 4; // the folder and the die are a little wider than the bar is high
constexpr int smallGap = 4;
constexpr int saveWidth = 50;
constexpr int saveGap = 8;
constexpr int nameInset = 3;
constexpr int badgePadding = 14;
constexpr int nameHintRoom = 10;

// Colours besides the palette's.
const juce::Colour nameBoxFill { 0xaa020a0e };
const juce::Colour hypnoticBank { 0xff8fa8ff };

// Menu ids: factory presets are their index + 1; user presets start at userItemBase.
constexpr int saveItem = 1000;
constexpr int folderItem = 1001;
constexpr int diceItem = 1002;
constexpr int padsItem = 1003;
constexpr int userItemBase = 2000;

// The pips of a die face, as (x, y) steps of 0.26 of its side from the centre.
struct Pip
{
    float x, y;
};
// Returns the pip table for a face and sets count to its number of pips. The face is clamped to
// 1..6 first, so 0 draws one pip and 9 draws six.
const Pip* pipsForFace (int face, int& count)
{
    static const Pip one[] = { { 0, 0 } };
    static const Pip two[] = { { -1, -1 }, { 1, 1 } };
    static const Pip three[] = { { -1, -1 }, { 0, 0 }, { 1, 1 } };
    static const Pip four[] = { { -1, -1 }, { 1, -1 }, { -1, 1 }, { 1, 1 } };
    static const Pip five[] = { { -1, -1 }, { 1, -1 }, { 0, 0 }, { -1, 1 }, { 1, 1 } };
    static const Pip six[] = { { -1, -1 }, { 1, -1 }, { -1, 0 }, { 1, 0 }, { -1, 1 }, { 1, 1 } };
    static const Pip* const faces[] = { one, two, three, four, five, six };
    const int index = juce::jlimit (1, 6, face) - 1;
    count = index + 1;
    return faces[index];
}

void drawHoverBox (juce::Graphics& g, juce::Rectangle<int> area, bool hovered, bool accent)
{
    // The half-pixel inset keeps the 1-pixel outline inside area. The size is then clamped to zero
    // so a tiny area gives no negative rectangle.
    auto r = area.toFloat().reduced (0.5f);
    r.setSize (juce::jmax (0.0f, r.getWidth()), juce::jmax (0.0f, r.getHeight()));
    // Half the height as the corner radius makes the box a pill.
    const float corner = r.getHeight() * 0.5f;
    g.setColour (Palette::white.withAlpha (hovered ? 0.09f : 0.045f));
    g.fillRoundedRectangle (r, corner);
    if (accent)
        g.setColour (Palette::accent.withAlpha (hovered ? 0.9f : 0.5f));
    else
        g.setColour (Palette::white.withAlpha (hovered ? 0.2f : 0.1f));
    g.drawRoundedRectangle (r, corner, 1.0f);
}

// Matched in order: the user and random banks exactly, then the DEEP and HYPNOTIC prefixes. Any
// other bank falls back to warm.
juce::Colour bankColour (const juce::String& bank)
{
    if (bank == userBank)
        return Palette::accent;
    if (bank == randomBank)
        return Palette::textLight;
    if (bank.startsWith ("DEEP"))
        return Palette::accent.interpolatedWith (Palette::textLight, 0.3f);
    if (bank.startsWith ("HYPNOTIC"))
        return hypnoticBank;
    return Palette::warm;
}

// Where the ring of presets stands now: the factory preset, else the last user file named as the current
// preset, else -1.
int currentRingPosition (PresetStore& store, const juce::Array<juce::File>& userFiles, int factoryCount)
{
    // A factory index takes priority, so a user file named like a factory preset is never chosen
    // while a factory preset is loaded.
    if (store.getFactoryIndex() >= 0)
        return store.getFactoryIndex();
    const auto name = store.getPresetName();
    // Scans from the end, so when two files share the name, the higher index (later in the list)
    // wins.
    for (int i = userFiles.size(); --i >= 0;)
        if (userPresetName (userFiles.getReference (i)) == name)
            return factoryCount + i;
    return -1;
}
} // namespace

juce::String userPresetName (const juce::File& file)
{
    // The same name the store gives the preset when it loads the file.
    return presetNameForFile (file);
}

//==============================================================================
PresetBar::PresetBar (ViewModel& owner, DialogOwner& dialogOwner) : processor (owner), dialogs (dialogOwner)
{
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
    // Records the current count so the first tick does not re-read the store unless the state
    // changes after this point.
    shownStateChanges = processor.getSharedStateChangeCount();
    shownName = processor.getPresetStore().getPresetName();
    shownBank = processor.getPresetStore().getPresetBank();
    // The default opener. It is a public member so it can be replaced without touching the bar.
    openFolderInBrowser = openFolderInFileBrowser;
}

PresetBar::~PresetBar() = default;

//==============================================================================
void PresetBar::resized()
{
    // Fixed-width parts are cut from the right first, and the name box takes what is left. Example
    // with height 24 and width 400: die 28, gap 4, folder 28, gap 4, save 50 and gap 8 leave 278;
    // prev 24 and next 24 leave 230; the name box is 224 after its 3-unit inset on each side.
    auto bounds = getLocalBounds();
    const int h = bounds.getHeight();
    diceArea = bounds.removeFromRight (h + sideButtonExtra);
    bounds.removeFromRight (smallGap);
    folderArea = bounds.removeFromRight (h + sideButtonExtra);
    bounds.removeFromRight (smallGap);
    saveArea = bounds.removeFromRight (saveWidth);
    bounds.removeFromRight (saveGap);
    prevArea = bounds.removeFromLeft (h);
    nextArea = bounds.removeFromRight (h);
    nameArea = bounds.reduced (nameInset, 0);
}

int PresetBar::hitZone (juce::Point<int> p) const
{
    // The first matching area wins. Points in the gaps between areas fall through to noZone.
    const std::pair<const juce::Rectangle<int>*, Zone> order[] = {
        { &prevArea, previousZone }, { &nextArea, nextZone },     { &nameArea, nameZone },
        { &saveArea, saveZone },     { &folderArea, folderZone }, { &diceArea, diceZone }
    };
    for (const auto& [area, zone] : order)
        if (area->contains (p))
            return zone;
    return noZone;
}

void PresetBar::mouseMove (const juce::MouseEvent& event)
{
    // Repaints only when the zone changes, not on every move.
    const int zone = hitZone (event.getPosition());
    if (zone != hoverZone)
    {
        hoverZone = zone;
        repaint();
    }
}

void PresetBar::mouseExit (const juce::MouseEvent&)
{
    // Clears the hover so no button stays lit after the pointer leaves.
    hoverZone = noZone;
    repaint();
}

void PresetBar::mouseDown (const juce::MouseEvent& event)
{
    switch (hitZone (event.getPosition()))
    {
        case previousZone: stepPreset (-1); break;
        case nextZone: stepPreset (1); break;
        case nameZone: showPresetMenu(); break;
        case saveZone: openSavePanel(); break;
        case folderZone: openPresetFolder(); break;
        case diceZone: rollDice(); break;
        default: break;
    }
}

//==============================================================================
void PresetBar::stepPreset (int delta)
{
    auto& store = processor.getPresetStore();
    const int factoryCount = static_cast<int> (getFactoryPresets().size());
    const auto userFiles = store.getUserPresetFiles();
    // The ring is factory presets followed by user files. Ring positions at or above factoryCount
    // index userFiles.
    const int ringSize = factoryCount + userFiles.size();
    if (ringSize <= 0)
        return;

    const int step = delta > 0 ? 1 : -1;
    const int current = currentRingPosition (store, userFiles, factoryCount);
    // The double modulo keeps negative sums in range: with ringSize 10, current 0 and delta -1,
    // ((0 - 1) % 10 + 10) % 10 = 9. With no current position, stepping back starts at the last
    // entry and stepping forward at the first.
    int target = current >= 0 ? ((current + delta) % ringSize + ringSize) % ringSize : (delta <= 0 ? ringSize - 1 : 0);

    // A user file that does not load is stepped over, in the same direction, so the arrows never stick on
    // it, and the status says so; once round the whole ring nothing more is tried.
    bool skipped = false;
    // Factory presets are not checked for success and end the loop at once. Only user files can be
    // skipped, and the loop stops after at most ringSize tries.
    for (int tries = 0; tries < ringSize; ++tries)
    {
        if (target < factoryCount)
        {
            store.loadFactoryPreset (target);
            break;
        }
        if (store.loadUserPreset (userFiles[target - factoryCount]))
            break;
        skipped = true;
        // Moves one place in the direction of delta, whatever its size, so a delta of 3 skips
        // forward one place at a time.
        target = ((target + step) % ringSize + ringSize) % ringSize;
    }
    if (skipped)
        showPresetLoadFailure();
    // Refreshes the shown name at once rather than waiting for the next interface tick.
    tick();
}

juce::PopupMenu PresetBar::buildPresetMenu (juce::Array<juce::File>& userFiles) const
{
    auto& store = processor.getPresetStore();
    const auto& presets = getFactoryPresets();
    const int factoryIndex = store.getFactoryIndex();
    juce::PopupMenu menu;

    // Factory presets: one submenu per run of presets sharing a category.
    for (size_t start = 0; start < presets.size();)
    {
        // Groups only consecutive presets with the same category. A category that appears again
        // later in the list gets a second submenu.
        size_t end = start;
        juce::PopupMenu run;
        bool runTicked = false;
        while (end < presets.size() && juce::String (presets[end].category) == presets[start].category)
        {
            const bool ticked = static_cast<int> (end) == factoryIndex;
            runTicked = runTicked || ticked;
            // Factory ids are index + 1, which keeps them above 0 (the dismiss result). They must
            // stay below saveItem, because handleMenuResult reads any result under 1000 as a
            // factory preset.
            run.addItem (static_cast<int> (end) + 1, utf8 (presets[end].name), true, ticked);
            ++end;
        }
        // The title's BPM is taken from the first preset of the run only.
        const auto title = utf8 (presets[start].category) + "   (" + juce::String (static_cast<int> (end - start))
                         + " presets, " + juce::String (presets[start].bpm) + " BPM)";
        menu.addSubMenu (title, run, true, nullptr, runTicked);
        start = end;
    }
    menu.addSeparator();

    // Fills the caller's array so the result ids can be mapped back to the same list later.
    userFiles = store.getUserPresetFiles();
    const auto currentName = store.getPresetName();
    juce::PopupMenu mine;
    bool mineTicked = false;
    for (int i = 0; i < userFiles.size(); ++i)
    {
        const auto presetName = userPresetName (userFiles.getReference (i));
        // A user entry is ticked only when no factory preset is loaded. Every file whose name
        // matches is ticked, so duplicates can tick more than one entry.
        const bool ticked = factoryIndex < 0 && presetName == currentName;
        mineTicked = mineTicked || ticked;
        mine.addItem (userItemBase + i, presetName, true, ticked);
    }
    // A disabled placeholder with id -1, so the submenu is never empty.
    if (userFiles.isEmpty())
        mine.addItem (-1, utf8 (u8"(aucun pour l'instant : clique sur SAVE)"), false, false);
    menu.addSubMenu ("MES PRESETS   (" + juce::String (userFiles.size()) + ")", mine, true, nullptr, mineTicked);
    menu.addSeparator();

    menu.addItem (saveItem, utf8 (u8"Enregistrer les réglages et les pads..."));
    menu.addItem (folderItem, "Ouvrir le dossier des presets");
    menu.addItem (diceItem, utf8 (u8"Réglages au hasard (dé)"));
    menu.addItem (padsItem, utf8 (u8"Pads au hasard (réglages gardés)"));
    return menu;
}

void PresetBar::showPresetMenu()
{
    juce::Array<juce::File> userFiles;
    auto menu = buildPresetMenu (userFiles);
    menu.setLookAndFeel (&getLookAndFeel()); // the menu window is not our child: it takes the content's look from here
    const auto options = juce::PopupMenu::Options().withTargetComponent (this).withMinimumWidth (nameArea.getWidth());
    // The lambda holds its own copy of userFiles, so ids still map to the list as built even if
    // the folder changes while the menu is open. The SafePointer drops the result if the bar is
    // deleted first.
    menu.showMenuAsync (options, [safeThis = juce::Component::SafePointer<PresetBar> (this), userFiles] (int result) {
        if (safeThis != nullptr)
            safeThis->handleMenuResult (result, userFiles);
    });
}

void PresetBar::handleMenuResult (int result, const juce::Array<juce::File>& userFiles)
{
    // 0 means the menu was dismissed. The -1 placeholder is disabled and cannot be picked.
    if (result < 1)
        return;
    auto& store = processor.getPresetStore();
    if (result < saveItem)
        store.loadFactoryPreset (result - 1);
    else if (result == saveItem)
        openSavePanel();
    else if (result == folderItem)
        openPresetFolder();
    else if (result == diceItem)
        rollDice();
    else if (result == padsItem)
        store.rerollPads();
    else if (result >= userItemBase && ! store.loadUserPreset (userFiles[result - userItemBase]))
        showPresetLoadFailure(); // beyond the copy: File(), which fails too
    // Refreshes the name and bank after any choice.
    tick();
}

//==============================================================================
juce::String PresetBar::defaultSaveName() const
{
    const auto current = processor.getPresetStore().getPresetName();
    // Examples: "Random 3" and "Init" suggest "Mon preset"; a factory preset "X" suggests "X
    // perso"; a user preset keeps its own name, which the save panel then shows as existing, so
    // the button reads REMPLACER.
    if (current.startsWith ("Random") || current == "Init")
        return "Mon preset";
    if (processor.getPresetStore().getFactoryIndex() >= 0)
        return current + " perso";
    return current;
}

void PresetBar::openSavePanel()
{
    // Only one dialog at a time; a second SAVE click while a dialog is open does nothing.
    if (dialogs.isOpen())
        return;

    // The dialog reports from inside its own handlers: the bar shows the outcome, then the dialog's owner
    // deletes it from a later message.
    auto done = [safeThis = juce::Component::SafePointer<PresetBar> (this),
                 owner = &dialogs] (bool ok, const juce::String& savedName) {
        if (safeThis != nullptr)
            safeThis->savePanelDone (ok, savedName);
        // Runs even when the bar is gone, so the dialog is still removed.
        owner->deleteLater();
    };
    dialogs.openSavePanel (
        std::make_unique<SavePanel> (processor.getPresetStore(), defaultSaveName(), std::move (done)));
}

SavePanel* PresetBar::getSavePanel() const
{
    return dialogs.getSavePanel();
}

void PresetBar::showPresetLoadFailure()
{
    // As a failed save says it: the settings stay as they were.
    showStatus ("ERREUR", false);
}

void PresetBar::savePanelDone (bool ok, const juce::String& savedName)
{
    if (ok)
        showStatus (utf8 (u8"ENREGISTRÉ"), true);
    else if (savedName.isNotEmpty())
        showStatus ("ERREUR", false);
    tick();
}

void PresetBar::openPresetFolder()
{
    // Creates the folder if it is missing. A default File, a failed creation, an empty path or a
    // non-directory all count as not ready.
    const auto folder = getPresetFolder();
    const bool ready = folder != juce::File() && folder.createDirectory().wasOk()
                    && folder.getFullPathName().isNotEmpty() && folder.isDirectory();
    // If no opener is set, or the opener returns false, the user sees the same status as a missing
    // folder.
    if (! ready || openFolderInBrowser == nullptr || ! openFolderInBrowser (folder))
        showStatus ("DOSSIER ?", false);
}

void PresetBar::rollDice()
{
    processor.getPresetStore().randomisePreset();
    // A spin of 1.0 draws one full turn, which then decays in tick.
    diceSpin = 1.0f;
    diceFace = 1 + threadRandom().nextInt (6);
    tick();
}

void PresetBar::showStatus (const juce::String& text, bool ok)
{
    statusText = text;
    statusOk = ok;
    // Each new message restarts the full life and replaces any text that is still showing.
    statusLife = statusLifeStart;
    repaint();
}

bool PresetBar::tick()
{
    bool needsRepaint = false;
    // The name and bank are read (under the state lock) only when the processor says they may have changed.
    const auto changes = processor.getSharedStateChangeCount();
    // A changed count only says the state may have changed. A repaint is requested only if the
    // name or bank actually differ.
    if (changes != shownStateChanges)
    {
        shownStateChanges = changes;
        auto& store = processor.getPresetStore();
        const auto storeName = store.getPresetName();
        const auto storeBank = store.getPresetBank();
        if (storeName != shownName || storeBank != shownBank)
        {
            shownName = storeName;
            shownBank = storeBank;
            needsRepaint = true;
        }
    }

    // Below diceSpinRest the spin is left as it is and stops causing repaints.
    if (diceSpin > diceSpinRest)
    {
        diceSpin *= diceSpinDecay;
        needsRepaint = true;
    }

    if (statusLife > 0.0f)
    {
        statusLife -= statusLifeStep;
        // The text is cleared, and a repaint requested, only when the life reaches zero. Until
        // then the badge stays at full strength.
        if (statusLife <= 0.0f)
        {
            statusLife = 0.0f;
            statusText.clear();
            needsRepaint = true;
        }
    }

    if (needsRepaint)
        repaint();
    // The caller can stop ticking once this is false. A name change alone never keeps it true.
    return diceSpin > diceSpinRest || statusLife > 0.0f;
}

//==============================================================================
void PresetBar::paint (juce::Graphics& g)
{
    paintArrow (g, prevArea, -1.0f, hoverZone == previousZone);
    paintArrow (g, nextArea, 1.0f, hoverZone == nextZone);
    paintNameBox (g);

    drawHoverBox (g, saveArea, hoverZone == saveZone, true);
    g.setColour (hoverZone == saveZone ? Palette::white : Palette::accent);
    g.setFont (getCachedFont (9.5f, juce::Font::bold, 0.15f));
    g.drawText ("SAVE", saveArea, juce::Justification::centred, true);

    paintFolder (g);
    paintDice (g);
}

void PresetBar::paintArrow (juce::Graphics& g, juce::Rectangle<int> area, float d, bool hovered)
{
    drawHoverBox (g, area, hovered, false);
    const auto c = area.toFloat().getCentre();
    // This shared path is cleared before each use, so one path object serves the arrows, the
    // folder and the die.
    auto& path = scratchPaths()[6];
    path.clear();
    path.startNewSubPath (c.x - 1.5f * d, c.y - 4.0f);
    path.lineTo (c.x + 2.0f * d, c.y);
    path.lineTo (c.x - 1.5f * d, c.y + 4.0f);
    g.setColour (hovered ? Palette::white : Palette::accent);
    g.strokePath (path, juce::PathStrokeType (1.5f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
}

void PresetBar::paintNameBox (juce::Graphics& g)
{
    const auto box = nameArea.toFloat();
    g.setColour (nameBoxFill);
    g.fillRoundedRectangle (box, 5.0f);
    g.setColour (hoverZone == nameZone ? Palette::accent.withAlpha (0.7f) : Palette::white.withAlpha (0.1f));
    g.drawRoundedRectangle (box.reduced (0.5f), 5.0f, 1.0f);

    // The text area is the name box inset by 8 across and 5 down. The badge, when shown, is cut
    // from its left.
    auto inner = nameArea.reduced (8, 5);
    const bool isStatus = statusText.isNotEmpty();
    // A live status message takes the badge's place over the bank name until tick clears it.
    const auto& badgeText = isStatus ? statusText : shownBank;
    if (badgeText.isNotEmpty())
    {
        const auto font = getCachedFont (8.0f, juce::Font::bold, 0.2f);
        // Glyph layout is rebuilt only when the badge text changes. Repaints with the same text
        // reuse the stored width.
        if (badgeText != measuredBadgeText)
        {
            juce::GlyphArrangement glyphs;
            glyphs.addLineOfText (font, badgeText, 0.0f, 0.0f);
            measuredBadgeText = badgeText;
            measuredBadgeWidth = juce::roundToInt (glyphs.getBoundingBox (0, -1, true).getWidth());
        }
        // The badge width is the text width plus padding, capped at the room available, so a long
        // message cannot push the name out of the box.
        const auto badge = inner.removeFromLeft (juce::jmin (inner.getWidth(), measuredBadgeWidth + badgePadding));
        const auto colour = isStatus ? (statusOk ? Palette::accent : Palette::warm) : bankColour (shownBank);
        g.setColour (colour.withAlpha (isStatus ? 0.3f : 0.15f));
        g.fillRoundedRectangle (badge.toFloat(), (float) badge.getHeight() * 0.5f);
        g.setColour (colour);
        g.setFont (font);
        g.drawText (badgeText, badge, juce::Justification::centred, true);
    }

    g.setColour (Palette::white);
    g.setFont (getCachedFont (11.5f, juce::Font::bold, 0.03f));
    // Leaves room at the right for the small chevron drawn next.
    g.drawText (shownName, inner.withWidth (juce::jmax (0, inner.getWidth() - nameHintRoom)),
                juce::Justification::centred, true);

    // The chevron sits 12 units in from the name box's right edge.
    const float rx = static_cast<float> (nameArea.getRight() - 12);
    const float cy = box.getCentreY();
    auto& hint = scratchPaths()[5];
    hint.clear();
    hint.startNewSubPath (rx - 3.0f, cy - 1.5f);
    hint.lineTo (rx, cy + 1.5f);
    hint.lineTo (rx + 3.0f, cy - 1.5f);
    g.setColour (Palette::textDim);
    g.strokePath (hint, juce::PathStrokeType (1.2f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
}

void PresetBar::paintFolder (juce::Graphics& g)
{
    const bool hovered = hoverZone == folderZone;
    drawHoverBox (g, folderArea, hovered, false);
    const auto c = folderArea.toFloat().getCentre();
    auto& path = scratchPaths()[6];
    path.clear();
    path.startNewSubPath (c.x - 6.0f, c.y + 5.0f);
    path.lineTo (c.x - 6.0f, c.y - 4.0f);
    path.lineTo (c.x - 2.0f, c.y - 4.0f);
    path.lineTo (c.x - 0.5f, c.y - 2.2f);
    path.lineTo (c.x + 6.0f, c.y - 2.2f);
    path.lineTo (c.x + 6.0f, c.y + 5.0f);
    path.closeSubPath();
    g.setColour (hovered ? Palette::white : Palette::accent);
    g.strokePath (path, juce::PathStrokeType (1.3f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
}

void PresetBar::paintDice (juce::Graphics& g)
{
    const bool hovered = hoverZone == diceZone;
    // The die's side is the area height minus 8, and nothing is drawn when the height is 8 or
    // less.
    const float s = static_cast<float> (diceArea.getHeight() - 8);
    if (s <= 0.0f)
        return;
    const auto c = diceArea.toFloat().getCentre();
    // The rotation turns about the die's centre, so spin only turns the die and never moves it.
    const auto rotation = juce::AffineTransform::rotation (diceSpin * juce::MathConstants<float>::twoPi, c.x, c.y);

    auto& path = scratchPaths()[6];
    path.clear();
    path.addRoundedRectangle (c.x - s * 0.5f, c.y - s * 0.5f, s, s, 4.0f);
    path.applyTransform (rotation);
    g.setColour (Palette::warm.withAlpha (hovered ? 0.35f : 0.18f));
    g.fillPath (path);
    g.setColour (Palette::warm.withAlpha (hovered ? 1.0f : 0.8f));
    g.strokePath (path, juce::PathStrokeType (1.3f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));

    int count = 0;
    const auto* pips = pipsForFace (diceFace, count);
    constexpr float pipDiameter = 2.8f;
    g.setColour (Palette::white);
    for (int i = 0; i < count; ++i)
    {
        // Pips sit 0.26 of the side from the centre (5.2 units when s is 20) and are turned by the
        // same rotation as the body.
        auto p = juce::Point<float> (c.x + 0.26f * s * pips[i].x, c.y + 0.26f * s * pips[i].y).transformedBy (rotation);
        g.fillEllipse (p.x - pipDiameter * 0.5f, p.y - pipDiameter * 0.5f, pipDiameter, pipDiameter);
    }
}
