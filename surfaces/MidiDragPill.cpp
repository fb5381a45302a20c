/*
 * A pill that turns the pad progression into a MIDI file. A drag past the threshold writes the
 * clip into a private drag folder and hands it to the system's drag. A press released within the
 * threshold opens a menu that sets the dragged length, exports a dated clip to the export folder,
 * or opens that folder. Failures reach onStatus as short texts. The menu, drag and folder calls go
 * through replaceable function members that default to the system ones. resized builds the outline
 * and arrow paths once per size, so paint only fills and strokes them.
 */
#include "MidiDragPill.h"

#include "FolderOpener.h"
#include "MidiExport.h"
#include "PresetStore.h"
#include "PrivateDragFolder.h"
#include "ViewModel.h"
#include "look/DrawingHelpers.h"
#include "look/Palette.h"

namespace
{
// Look of the pill, in its own pixels.
constexpr float outlineThickness = 1.0f;
// Alternating dash and gap lengths for the dashed outline: 4 pixels drawn, then 3 left out.
constexpr float dashLengths[] = { 4.0f, 3.0f };
// Body alpha is chosen in paint: dragging first, then hover, then rest.
constexpr float draggingBodyAlpha = 0.3f;
constexpr float hoverBodyAlpha = 0.18f;
constexpr float restBodyAlpha = 0.08f;
constexpr float outlineAlpha = 0.85f;
constexpr float arrowX = 13.0f;
constexpr float arrowThickness = 1.3f;
constexpr float textLeft = 19.0f;
constexpr float fontHeight = 8.5f;
constexpr float fontKerning = 0.12f;

// Every drag writes to this same name inside the folder getDragFile picks.
constexpr auto dragFileName = "Marivel progression.mid";

// Menu ids.
enum MenuId
{
    // Ids start at 1 because a dismissed menu reports 0, which handleMenuChoice ignores.
    dragFourBars = 1,
    dragEightBars = 2,
    exportFourBars = 3,
    exportEightBars = 4,
    openExportFolder = 5
};

const char* const menuHeader = "PROGRESSION DES 8 PADS";
const char* const exportedStatus = u8"EXPORTÉ";
const char* const failedStatus = "ERREUR";
const char* const folderStatus = "DOSSIER ?";

// Matches the MenuLauncher signature so tests can swap in their own launcher.
void showMenuAsync (juce::PopupMenu menu, juce::PopupMenu::Options options, std::function<void (int)> done)
{
    menu.showMenuAsync (options, std::move (done));
}

// The icon left of the text: a short down arrow centred on height c.
void buildDownArrow (juce::Path& path, float c)
{
    path.clear();
    // A vertical stem from c-4.5 to c+3.5, then a separate V-shaped head ending at the stem's foot
    // with its tips 3 pixels to each side. paint strokes these open sub-paths and never fills
    // them.
    path.startNewSubPath (arrowX, c - 4.5f);
    path.lineTo (arrowX, c + 3.5f);
    path.startNewSubPath (arrowX - 3.0f, c + 0.5f);
    path.lineTo (arrowX, c + 3.5f);
    path.lineTo (arrowX + 3.0f, c + 0.5f);
}

// The window is the drag source of everything dragged out of it.
bool startSystemDrag (const juce::StringArray& files, juce::Component* source, std::function<void()> onEnd)
{
    // Returns false without starting anything when no drag container sits above the source.
    if (juce::DragAndDropContainer::findParentDragContainerFor (source) == nullptr)
        return false;
    // false for canMoveFiles makes the drop copy the file, never move it.
    return juce::DragAndDropContainer::performExternalDragDropOfFiles (files, false, source, std::move (onEnd));
}
} // namespace

// barsText starts as "MIDI 4" to match the default bars of 4.
MidiDragPill::MidiDragPill (ViewModel& owner)
    : launchMenu (showMenuAsync),
      startDrag (startSystemDrag),
      openFolder (openFolderInFileBrowser),
      processor (&owner),
      temporaryFolder (juce::File::getSpecialLocation (juce::File::tempDirectory)),
      barsText ("MIDI 4")
{
    setMouseCursor (juce::MouseCursor::DraggingHandCursor);
}

MidiDragPill::~MidiDragPill() = default;

//==============================================================================
void MidiDragPill::mouseEnter (const juce::MouseEvent&)
{
    repaint();
}

void MidiDragPill::mouseExit (const juce::MouseEvent&)
{
    repaint();
}

void MidiDragPill::mouseDrag (const juce::MouseEvent& e)
{
    // Sets dragging before beginDrag, so later drag events of the same gesture start nothing more.
    // Movements shorter than the threshold are left for mouseUp to treat as a click.
    if (dragging || e.getDistanceFromDragStart() < dragThreshold)
        return;
    dragging = true;
    repaint();
    beginDrag();
}

void MidiDragPill::mouseUp (const juce::MouseEvent& e)
{
    // Releasing after a drag only clears the lit state; no menu opens.
    if (dragging)
    {
        dragging = false;
        repaint();
        return;
    }
    if (e.getDistanceFromDragStart() < dragThreshold)
        showMenu();
}

juce::File MidiDragPill::getDragFile() const
{
    return processor->getDragFolder().fileFor (temporaryFolder, dragFileName);
}

void MidiDragPill::beginDrag()
{
    // The whole file is on disk before the drop target can ask for it.
    const auto file = getDragFile();
    // An empty file, or a failed write, reports "ERREUR" and starts no system drag; dragging then
    // stays set until mouseUp clears it.
    if (file == juce::File() || ! processor->exportProgressionMidi (file, bars))
    {
        report (failedStatus, false);
        return;
    }

    // The drag's end callback can arrive after the pill is deleted, so it checks the safe pointer
    // first.
    juce::Component::SafePointer<MidiDragPill> safeThis (this);
    startDrag (juce::StringArray (file.getFullPathName()), this, [safeThis] {
        if (safeThis != nullptr)
        {
            safeThis->dragging = false;
            safeThis->repaint();
        }
    });
}

//==============================================================================
juce::PopupMenu MidiDragPill::buildMenu() const
{
    juce::PopupMenu menu;
    menu.addSectionHeader (menuHeader);
    // Only the length items carry a tick, placed on the current bars value.
    menu.addItem (dragFourBars, "Glisser : clip de 4 mesures", true, bars == 4);
    menu.addItem (dragEightBars, "Glisser : clip de 8 mesures", true, bars == 8);
    menu.addSeparator();
    menu.addItem (exportFourBars, "Exporter en .mid (4 mesures)");
    menu.addItem (exportEightBars, "Exporter en .mid (8 mesures)");
    menu.addItem (openExportFolder, "Ouvrir le dossier Musique / Marivel");
    return menu;
}

void MidiDragPill::showMenu()
{
    // The menu's callback can likewise outlive the pill; a deleted pill ignores the choice.
    juce::Component::SafePointer<MidiDragPill> safeThis (this);
    // The menu window has no parent to inherit the window's look from.
    auto menu = buildMenu();
    menu.setLookAndFeel (&getLookAndFeel());
    launchMenu (std::move (menu), juce::PopupMenu::Options().withTargetComponent (this), [safeThis] (int result) {
        if (safeThis != nullptr)
            safeThis->handleMenuChoice (result);
    });
}

void MidiDragPill::handleMenuChoice (int resultId)
{
    // 0 from a dismissed menu, and any unknown id, do nothing.
    switch (resultId)
    {
        case dragFourBars: setBars (4); break;
        case dragEightBars: setBars (8); break;
        case exportFourBars: exportToMusicFolder (4); break;
        case exportEightBars: exportToMusicFolder (8); break;
        case openExportFolder: showExportFolder(); break;
        default: break;
    }
}

void MidiDragPill::setBars (int newBars)
{
    // Changes only the length of later drags; exports pass their own bar count.
    bars = newBars;
    barsText = "MIDI " + juce::String (bars);
    repaint();
}

void MidiDragPill::exportToMusicFolder (int numBars)
{
    const auto folder = processor->getMidiExportFolder();
    const auto name = makeExportFileName (processor->getChordSettings(), processor->getPresetStore().getPresetName(),
                                          numBars, juce::Time::getCurrentTime());
    // No folder, or a failed write, gives "ERREUR"; the file name mixes chord settings, preset
    // name, length and current time.
    const bool ok = folder != juce::File() && processor->exportProgressionMidi (folder.getChildFile (name), numBars);
    report (ok ? exportedStatus : failedStatus, ok);
}

void MidiDragPill::showExportFolder()
{
    const auto folder = processor->getMidiExportFolder();
    // The checks run in order and stop at the first failure: a usable folder, created when absent,
    // a real directory, an opener set, and the opener succeeding.
    const bool shown = folder != juce::File() && folder.createDirectory().wasOk() && folder.isDirectory() && openFolder
                    && openFolder (folder);
    if (! shown)
        report (folderStatus, false);
}

void MidiDragPill::report (const char* text, bool ok)
{
    // The texts are UTF-8 ("EXPORTÉ"), so they are decoded before use. With no callback set, the
    // report is dropped.
    if (onStatus)
        onStatus (juce::String::fromUTF8 (text), ok);
}

//==============================================================================
void MidiDragPill::resized()
{
    // Inner width and height leave a 1-pixel margin on each side and never go below 0. A corner
    // radius of half the height gives round ends.
    const float d = juce::jmax (0.0f, (float) getWidth() - 2.0f);
    const float e = juce::jmax (0.0f, (float) getHeight() - 2.0f);
    juce::Path pill;
    pill.addRoundedRectangle (1.0f, 1.0f, d, e, e * 0.5f);
    outlinePath.clear();
    // The dashed outline is stroked once into a filled shape, so paint fills it rather than
    // stroking it.
    juce::PathStrokeType (outlineThickness, juce::PathStrokeType::mitered, juce::PathStrokeType::butt)
        .createDashedStroke (outlinePath, pill, dashLengths, (int) std::size (dashLengths));
    // e * 0.5 + 1 is the component's vertical middle, which centres the arrow.
    buildDownArrow (arrowPath, e * 0.5f + 1.0f);
}

void MidiDragPill::paint (juce::Graphics& g)
{
    const float d = juce::jmax (0.0f, (float) getWidth() - 2.0f);
    const float e = juce::jmax (0.0f, (float) getHeight() - 2.0f);
    const bool hover = isMouseOver();
    const bool lit = hover || dragging;

    g.setColour (Palette::warm.withAlpha (dragging ? draggingBodyAlpha : hover ? hoverBodyAlpha : restBodyAlpha));
    g.fillRoundedRectangle (1.0f, 1.0f, d, e, e * 0.5f);

    g.setColour (Palette::warm.withAlpha (outlineAlpha));
    g.fillPath (outlinePath);

    // The icon and text turn white while hovered or dragging.
    const auto ink = lit ? Palette::white : Palette::warm;
    g.setColour (ink);
    g.strokePath (arrowPath,
                  juce::PathStrokeType (arrowThickness, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));

    g.setFont (getCachedFont (fontHeight, juce::Font::bold, fontKerning));
    // The text box runs from textLeft to the inner right edge at d + 1, clamped at zero width.
    g.drawText (barsText, juce::Rectangle<float> (textLeft, 1.0f, juce::jmax (0.0f, d + 1.0f - textLeft), e),
                juce::Justification::centred, true);
}
