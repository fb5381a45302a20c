/*
 * Shows a modal box for naming and saving a user preset. The name field's Return, Escape and
 * text-change handlers lead to save, cancel and checkExisting. checkExisting turns the cleaned
 * name into two flags, nameExists and nameRefused, and paint reads them to choose the warning line
 * and to show REMPLACER instead of ENREGISTRER. save and cancel both set finished before
 * reporting, so onDone fires at most once and always after the panel has hidden itself.
 * parentHierarchyChanged moves the keyboard focus to the field once the panel is shown.
 */
#include "panels/SavePanel.h"

#include "PresetStore.h"
#include "look/DrawingHelpers.h"
#include "look/Palette.h"
#include "Utf8Text.h"
#include "panels/DialogButton.h"

namespace
{
// Layout: the box sits at fixed heights, centred horizontally on the window.
constexpr int boxHalfWidth = 170;
constexpr int boxTop = 70;
// Example with a window width of 800: cx is 400, so the box runs from 230 to 570 and the field
// from 248 to 552. That leaves an 18-unit margin on each side, matching textInset.
constexpr int boxWidth = 340;
constexpr int boxHeight = 128;
constexpr int fieldLeft = 152; // from the centre
constexpr int fieldTop = 106;
constexpr int fieldWidth = 304;
constexpr int fieldHeight = 30;
constexpr int buttonTop = 158;
constexpr int buttonHeight = 26;
constexpr int cancelWidth = 110;
constexpr int saveLeft = 22; // from the centre
constexpr int saveWidth = 130;
constexpr int textInset = 18;

const juce::Colour dimmedWindow { 0xb0010508 };
const juce::Colour boxFill { 0xf20a1d26 };

enum Hover
{
    noButton = 0,
    cancelButton = 1,
    saveButton = 2
};

} // namespace

// The fixed texts are built once here, and paint only reads them.
SavePanel::SavePanel (PresetStore& presetStore, const juce::String& initialName, DoneCallback whenDone)
    : store (presetStore),
      onDone (std::move (whenDone)),
      titleText (utf8 (u8"ENREGISTRER LE PRESET  (RÉGLAGES + PADS)")),
      existingNameText (utf8 (u8"Ce nom existe déjà : le preset sera remplacé.")),
      refusedNameText ("Ce nom ne peut pas servir de nom de fichier."),
      folderText ("Dossier : " + getPresetFolderText()),
      cancelText ("ANNULER"),
      saveText ("ENREGISTRER"),
      replaceText ("REMPLACER")
{
    // Keyboard focus is allowed so keys still reach the panel when the field is not focused.
    setWantsKeyboardFocus (true);

    nameEditor.setFont (getCachedFont (14.0f, juce::Font::bold, 0.0f));
    nameEditor.setJustification (juce::Justification::centredLeft);
    nameEditor.setIndents (10, 6);
    nameEditor.setColour (juce::TextEditor::backgroundColourId, Palette::background);
    nameEditor.setColour (juce::TextEditor::textColourId, Palette::white);
    nameEditor.setColour (juce::TextEditor::highlightColourId, Palette::accent.withAlpha (0.35f));
    nameEditor.setColour (juce::TextEditor::highlightedTextColourId, Palette::white);
    nameEditor.setColour (juce::CaretComponent::caretColourId, Palette::accent);
    nameEditor.setColour (juce::TextEditor::outlineColourId, Palette::accent.withAlpha (0.4f));
    nameEditor.setColour (juce::TextEditor::focusedOutlineColourId, Palette::accent);
    // Caps the typed length at the store's maximum name length.
    nameEditor.setInputRestrictions (maxPresetNameLength);
    nameEditor.setText (initialName, false);
    // These handlers capture this. The editor is a member, so they cannot outlive the panel.
    nameEditor.onReturnKey = [this] { save(); };
    nameEditor.onEscapeKey = [this] { cancel(); };
    nameEditor.onTextChange = [this] { checkExisting(); };
    addAndMakeVisible (nameEditor);

    // Sets the flags for the suggested name so the first paint already warns about an existing
    // file.
    checkExisting();
}

SavePanel::~SavePanel() = default;

juce::String SavePanel::cleanedName() const
{
    // The store's own cleaning, so the name checked here is the name the store saves under.
    return makeLegalPresetName (nameEditor.getText());
}

bool SavePanel::presetFileExists (const juce::String& cleaned) const
{
    // An empty cleaned name never counts as existing.
    return cleaned.isNotEmpty() && getUserPresetFile (cleaned).existsAsFile();
}

void SavePanel::checkExisting()
{
    const auto cleaned = cleanedName();
    nameExists = presetFileExists (cleaned);
    // Something was typed, but no file can carry it (a name the system reserves, only forbidden
    // characters): the warning line says so rather than Return doing nothing.
    nameRefused = cleaned.isEmpty() && nameEditor.getText().trim().isNotEmpty();
    repaint();
}

void SavePanel::save()
{
    // Guards against a second Return or click after the outcome has been reported.
    if (finished)
        return;
    const auto cleaned = cleanedName();
    // An empty cleaned name is not saved. The flags are refreshed so the refusal line shows, and
    // the panel stays open.
    if (cleaned.isEmpty())
    {
        checkExisting();
        // Only a field on the screen can take the keyboard focus.
        if (nameEditor.isShowing())
            nameEditor.grabKeyboardFocus();
        return;
    }

    // A file of that name may have appeared since the last keystroke: it is never replaced before the
    // warning and REMPLACER have been shown; the next save confirms.
    if (presetFileExists (cleaned) && ! nameExists)
    {
        checkExisting();
        return;
    }

    // Set before the store call, so any re-entry during the save is ignored.
    finished = true;
    const bool ok = store.saveUserPreset (cleaned);
    // Hidden before onDone runs, because the owner deletes the panel only from a later message.
    setVisible (false);
    if (onDone)
        onDone (ok, cleaned);
}

void SavePanel::cancel()
{
    if (finished)
        return;
    finished = true;
    // Cancel reports false with an empty name, which the bar takes as no outcome to show.
    setVisible (false);
    if (onDone)
        onDone (false, {});
}

//==============================================================================
void SavePanel::resized()
{
    // Only the box, field and button rectangles depend on the width; everything else uses fixed
    // heights. The save button's right edge, at cx + 22 + 130, lines up with the field's.
    const int cx = getWidth() / 2;
    boxArea = { cx - boxHalfWidth, boxTop, boxWidth, boxHeight };
    nameEditor.setBounds (cx - fieldLeft, fieldTop, fieldWidth, fieldHeight);
    cancelButtonArea = { cx - fieldLeft, buttonTop, cancelWidth, buttonHeight };
    saveButtonArea = { cx + saveLeft, buttonTop, saveWidth, buttonHeight };
}

void SavePanel::mouseMove (const juce::MouseEvent& event)
{
    const auto p = event.getPosition();
    const int hovered = cancelButtonArea.contains (p) ? cancelButton
                      : saveButtonArea.contains (p)   ? saveButton
                                                      : noButton;
    // Repaints only when the hovered button changes.
    if (hovered != hoveredButton)
    {
        hoveredButton = hovered;
        repaint();
    }
}

void SavePanel::mouseDown (const juce::MouseEvent& event)
{
    // The buttons are tested first. A click inside the box but on neither button does nothing, and
    // a click outside the box cancels.
    const auto p = event.getPosition();
    if (saveButtonArea.contains (p))
        save();
    else if (cancelButtonArea.contains (p))
        cancel();
    else if (! boxArea.contains (p))
        cancel();
}

void SavePanel::parentHierarchyChanged()
{
    // Runs on every hierarchy change, so it ignores the changes that happen while the panel is
    // hidden.
    if (! isVisible() || ! isShowing())
        return;
    // The focus grab waits for a later message, when the panel must still exist, be visible and be
    // showing. Selecting all lets typing replace the suggested name.
    juce::MessageManager::callAsync ([safeThis = juce::Component::SafePointer<SavePanel> (this)] {
        if (safeThis == nullptr || ! safeThis->isVisible() || ! safeThis->isShowing())
            return;
        safeThis->nameEditor.grabKeyboardFocus();
        safeThis->nameEditor.selectAll();
    });
}

void SavePanel::paint (juce::Graphics& g)
{
    g.fillAll (dimmedWindow);
    const auto box = boxArea.toFloat();
    g.setColour (boxFill);
    g.fillRoundedRectangle (box, 10.0f);
    g.setColour (Palette::accent.withAlpha (0.45f));
    g.drawRoundedRectangle (box.reduced (0.5f), 10.0f, 1.2f);

    g.setColour (Palette::accent);
    g.setFont (getCachedFont (10.0f, juce::Font::bold, 0.2f));
    g.drawText (
        titleText,
        juce::Rectangle<int> (boxArea.getX() + textInset, boxArea.getY() + 6, boxArea.getWidth() - 2 * textInset, 36),
        juce::Justification::centredLeft, true);

    // The info line sits 3 units below the field and shows either a warning or the folder.
    const juce::Rectangle<int> infoArea (boxArea.getX() + textInset, nameEditor.getBottom() + 3,
                                         boxArea.getWidth() - 2 * textInset, 16);
    g.setFont (getCachedFont (9.0f, juce::Font::plain, 0.0f));
    // The two flags never hold together: a refused name is empty, and an empty name never exists.
    // The warning line therefore shows one message or the other.
    if (nameRefused || nameExists)
    {
        g.setColour (Palette::warm);
        g.drawText (nameRefused ? refusedNameText : existingNameText, infoArea, juce::Justification::centredLeft, true);
    }
    else
    {
        g.setColour (Palette::textDim);
        g.drawText (folderText, infoArea, juce::Justification::centredLeft, true);
    }

    drawDialogButton (g, cancelButtonArea, cancelText, false, hoveredButton == cancelButton, 10.0f);
    // The label switches to REMPLACER whenever the name already has a file, so a save there
    // replaces it.
    drawDialogButton (g, saveButtonArea, nameExists ? replaceText : saveText, true, hoveredButton == saveButton, 10.0f);
}
