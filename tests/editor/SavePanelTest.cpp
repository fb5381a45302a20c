/*
 * Drives SavePanel through its name field, keys and button areas, using a processor whose preset
 * store works in temporary user folders, and records each report the panel makes through its
 * callback. The field notifies changes and keys by message, so each typing or key helper runs the
 * pending messages before the test reads the panel. The tests check how names are cleaned and when
 * REMPLACER appears, that a file appearing after the last keystroke must be confirmed, and every
 * way to cancel. They also check that the panel reports once only, along with the 60-character
 * limit, the layout, the dimmed window and the warning shown for names no file can carry.
 */
#include "PanelTestSupport.h"
#include "TempUserFolders.h"

#include "PluginProcessor.h"
#include "look/Palette.h"
#include "panels/SavePanel.h"

#include <gtest/gtest.h>

using namespace paneltest;

namespace
{
// Counting the calls lets tests check that the callback fired exactly once, or not at all.
struct Outcome
{
    int calls = 0;
    bool ok = false;
    juce::String name;
};

struct SavePanelTest : ::testing::Test
{
    // The callback writes into this fixture. Each test destroys its panel in the test body, before
    // the fixture goes.
    std::unique_ptr<SavePanel> open (const juce::String& initialName)
    {
        auto panel = std::make_unique<SavePanel> (processor.getPresetStore(), initialName,
                                                  [this] (bool ok, const juce::String& n) {
            ++outcome.calls;
            outcome.ok = ok;
            outcome.name = n;
        });
        // At this width the 340-wide box is centred at x = 330 ((1000 - 340) / 2), which the
        // layout test relies on.
        panel->setBounds (0, 0, 1000, 470);
        panel->setVisible (true); // as the preset bar shows it
        return panel;
    }

    static void type (SavePanel& panel, const juce::String& text)
    {
        panel.getNameEditor().setText (text, true); // as typing does: the change is notified
        runPendingMessages();                       // the field reports changes and keys by message
    }

    static bool press (SavePanel& panel, int keyCode)
    {
        // The return value says whether the field used the key; the messages it posts are run
        // before returning.
        const bool used = panel.getNameEditor().keyPressed (juce::KeyPress (keyCode));
        runPendingMessages();
        return used;
    }

    // Declared before the processor, so the temporary folders exist when the processor is built
    // and outlive it.
    TempUserFolders folders;
    MarivelAudioProcessor processor;
    Outcome outcome;
};
} // namespace

TEST_F (SavePanelTest, SavesANewNameWithReturn)
{
    auto panel = open ("Mon preset");
    EXPECT_FALSE (panel->isNameExisting());
    type (*panel, "Sunrise");
    press (*panel, juce::KeyPress::returnKey);
    EXPECT_EQ (outcome.calls, 1);
    EXPECT_TRUE (outcome.ok);
    EXPECT_EQ (outcome.name, "Sunrise");
    EXPECT_TRUE (getUserPresetFile ("Sunrise").existsAsFile());
    // A successful save makes the new name the current preset, in the USER bank.
    EXPECT_EQ (processor.getPresetStore().getPresetName(), "Sunrise");
    EXPECT_EQ (processor.getPresetStore().getPresetBank(), "USER");
    EXPECT_FALSE (panel->isVisible());
}

TEST_F (SavePanelTest, ExistingNameShowsRemplacerAtOnceAndReplaces)
{
    ASSERT_TRUE (processor.getPresetStore().saveUserPreset ("Deep"));
    // The current preset is moved away from "Deep", so the later checks prove the save itself made
    // it current again.
    processor.getPresetStore().setPresetNameAndBank ("Other", "USER");
    auto panel = open ("Deep");
    EXPECT_TRUE (panel->isNameExisting());
    type (*panel, "Deeper");
    EXPECT_FALSE (panel->isNameExisting());
    // Surrounding spaces are trimmed before the existence check, so "  Deep " matches the saved
    // "Deep".
    type (*panel, "  Deep ");
    EXPECT_TRUE (panel->isNameExisting());
    click (*panel, panel->getSaveButtonArea().getCentre());
    EXPECT_TRUE (outcome.ok);
    EXPECT_EQ (outcome.name, "Deep");
    // Replacing keeps a single user preset file rather than adding a second one.
    EXPECT_EQ (processor.getPresetStore().getUserPresetFiles().size(), 1);
    EXPECT_EQ (processor.getPresetStore().getPresetName(), "Deep");
}

TEST_F (SavePanelTest, NamesAreCleanedAsTheStoreCleansThem)
{
    auto panel = open ({});
    const std::pair<const char*, const char*> cases[] = {
        { "  Night: drive?  ", "Night drive" },
        { "a/b\\c", "abc" },
        { u8"Écume *", u8"Écume" },
    };
    for (const auto& [typed, cleaned] : cases)
    {
        type (*panel, utf8 (typed));
        EXPECT_EQ (panel->cleanedName(), utf8 (cleaned));
        // The panel must clean a name exactly as makeLegalPresetName does, so that what it checks
        // is what the store writes.
        EXPECT_EQ (panel->cleanedName(), makeLegalPresetName (utf8 (typed)));
    }
    type (*panel, "  Night: drive?  ");
    panel->save();
    EXPECT_EQ (outcome.name, "Night drive");
    EXPECT_TRUE (getPresetFolder().getChildFile ("Night drive.mvpreset").existsAsFile());
    EXPECT_EQ (processor.getPresetStore().getPresetName(), "Night drive");
}

TEST_F (SavePanelTest, AFileThatAppearedAfterTheLastKeystrokeIsNotReplacedWithoutTheWarning)
{
    auto panel = open ("Late");
    ASSERT_FALSE (panel->isNameExisting());

    // Another instance saves the same name meanwhile.
    const auto file = getUserPresetFile ("Late");
    ASSERT_TRUE (file.getParentDirectory().createDirectory().wasOk());
    ASSERT_TRUE (file.replaceWithText ("<MARIVEL presetName=\"theirs\"/>"));

    // Existence is checked again when saving. The first save therefore only reveals REMPLACER and
    // the warning, and neither reports nor touches the other file.
    panel->save();
    EXPECT_EQ (outcome.calls, 0);
    EXPECT_FALSE (panel->isFinished());
    EXPECT_TRUE (panel->isNameExisting()); // REMPLACER and the warning now show
    EXPECT_EQ (file.loadFileAsString(), "<MARIVEL presetName=\"theirs\"/>");

    panel->save(); // confirmed
    EXPECT_EQ (outcome.calls, 1);
    EXPECT_TRUE (outcome.ok);
    EXPECT_NE (file.loadFileAsString(), "<MARIVEL presetName=\"theirs\"/>");
}

TEST_F (SavePanelTest, EmptyNameKeepsTheDialogOpenAndSavesNothing)
{
    auto panel = open ("x");
    // Each of these cleans to an empty name: nothing but spaces, or only characters that are
    // removed.
    for (const char* blank : { "", "   ", "???", "//" })
    {
        type (*panel, blank);
        press (*panel, juce::KeyPress::returnKey);
        EXPECT_EQ (outcome.calls, 0) << blank;
        EXPECT_FALSE (panel->isFinished());
    }
    EXPECT_TRUE (processor.getPresetStore().getUserPresetFiles().isEmpty());
}

TEST_F (SavePanelTest, CancelsWithEscapeAnnulerOrAClickOutsideTheBox)
{
    enum How
    {
        escape,
        annuler,
        outside
    };
    for (auto how : { escape, annuler, outside })
    {
        // Each way of cancelling starts from a fresh panel and a reset outcome.
        outcome = {};
        auto panel = open ("Draft");
        if (how == escape)
            press (*panel, juce::KeyPress::escapeKey);
        else if (how == annuler)
            click (*panel, panel->getCancelButtonArea().getCentre());
        else
            click (*panel, { 100, 300 });
        EXPECT_EQ (outcome.calls, 1) << how;
        EXPECT_FALSE (outcome.ok);
        EXPECT_TRUE (outcome.name.isEmpty());
        EXPECT_FALSE (panel->isVisible());
    }
    EXPECT_TRUE (processor.getPresetStore().getUserPresetFiles().isEmpty());
}

TEST_F (SavePanelTest, ClickInsideTheBoxOutsideTheButtonsDoesNothing)
{
    auto panel = open ("Draft");
    click (*panel, { 340, 80 });
    // y = 190 lies inside the box, below the buttons' row (158 to 184).
    click (*panel, { 500, 190 }); // between the two buttons
    EXPECT_EQ (outcome.calls, 0);
    EXPECT_TRUE (panel->isVisible());
}

TEST_F (SavePanelTest, ReportsOnlyOnce)
{
    auto panel = open ("Once");
    // After the first save, none of the later saves, cancels, clicks or Returns may report again
    // or turn the result into a cancel.
    panel->save();
    panel->save();
    panel->cancel();
    click (*panel, panel->getSaveButtonArea().getCentre());
    press (*panel, juce::KeyPress::returnKey);
    EXPECT_EQ (outcome.calls, 1);
    EXPECT_TRUE (outcome.ok);
}

TEST_F (SavePanelTest, FieldRefusesASixtyFirstCharacter)
{
    auto panel = open ({});
    auto& field = panel->getNameEditor();
    field.setText (juce::String::repeatedString ("a", 59), false);
    field.moveCaretToEnd();
    // With 59 characters in the field, only the "b" fits. The field then holds 60 characters, and
    // a further "d" is refused.
    field.insertTextAtCaret ("bc");
    EXPECT_EQ (field.getText().length(), 60);
    field.insertTextAtCaret ("d");
    EXPECT_EQ (field.getText(), juce::String::repeatedString ("a", 59) + "b");
}

TEST_F (SavePanelTest, LaysOutTheBoxAndDimsTheWholeWindow)
{
    auto panel = open ("Layout");
    // The field and buttons are inset 18 pixels from the box's sides: 330 + 18 = 348, 340 - 36 =
    // 304, and the save button ends at 522 + 130 = 652 = 670 - 18.
    EXPECT_EQ (panel->getBoxArea(), juce::Rectangle<int> (330, 70, 340, 128));
    EXPECT_EQ (panel->getNameEditor().getBounds(), juce::Rectangle<int> (348, 106, 304, 30));
    EXPECT_EQ (panel->getCancelButtonArea(), juce::Rectangle<int> (348, 158, 110, 26));
    EXPECT_EQ (panel->getSaveButtonArea(), juce::Rectangle<int> (522, 158, 130, 26));

    const auto image = snapshot (*panel);
    const juce::Colour dim (0xb0010508);
    // (326, 100) lies 4 pixels left of the box, and the other points sit in the window's corners
    // and above the box, so the dim must cover the whole window.
    for (auto p : { juce::Point<int> (5, 5), juce::Point<int> (326, 100), juce::Point<int> (500, 15),
                    juce::Point<int> (990, 460) })
        EXPECT_TRUE (pixelNear (image, p.x, p.y, dim)) << p.toString() << " " << describe (image, p.x, p.y);
    // This point, inside the box but left of the field, shows the box's translucent fill over the
    // dim.
    EXPECT_TRUE (pixelNear (image, 340, 150, dim.overlaidWith (juce::Colour (0xf20a1d26))))
        << describe (image, 340, 150);
}

TEST_F (SavePanelTest, MissingDocumentsFolderFailsTheSave)
{
    // With no documents folder the save cannot happen, yet the panel still reports once, with ok
    // false and the typed name.
    setUserFoldersForTesting (juce::File(), folders.music);
    auto panel = open ("Nowhere");
    panel->save();
    EXPECT_EQ (outcome.calls, 1);
    EXPECT_FALSE (outcome.ok);
    EXPECT_EQ (outcome.name, "Nowhere");
}

namespace
{
// Pixels of the information line under the field drawn in the warning's warm colour.
int warmPixelsOnTheInformationLine (SavePanel& panel)
{
    const auto image = snapshot (panel);
    const auto field = panel.getNameEditor().getBounds();
    int count = 0;
    // Scans a band from 3 to 18 pixels below the field, as wide as the field; a pixel counts as
    // warm when its red exceeds 120 and exceeds its blue by more than 60.
    for (int y = field.getBottom() + 3; y < field.getBottom() + 19; ++y)
        for (int x = field.getX(); x < field.getRight(); ++x)
        {
            const auto p = image.getPixelAt (x, y);
            count += (p.getRed() > 120 && p.getRed() - p.getBlue() > 60) ? 1 : 0;
        }
    return count;
}

// Clears the field, then sends each character as a key press, so the text passes through the
// field's own key handling rather than setText.
void typeKeys (SavePanel& panel, const juce::String& text)
{
    auto& field = panel.getNameEditor();
    field.selectAll();
    field.keyPressed (juce::KeyPress (juce::KeyPress::deleteKey));
    for (auto p = text.getCharPointer(); ! p.isEmpty();)
    {
        const auto c = p.getAndAdvance();
        field.keyPressed (juce::KeyPress ((int) c, juce::ModifierKeys(), c));
    }
    runPendingMessages();
}
} // namespace

TEST_F (SavePanelTest, ANameNoFileCanCarryShowsTheWarningInsteadOfDoingNothing)
{
    auto panel = open ("Draft");
    EXPECT_EQ (warmPixelsOnTheInformationLine (*panel), 0);
    for (const char* refused : { "Nul", "Aux.2", "con", "CON.txt", "COM1", "???" })
    {
        typeKeys (*panel, refused);
        ASSERT_EQ (panel->getNameEditor().getText(), refused);
        press (*panel, juce::KeyPress::returnKey);
        EXPECT_EQ (outcome.calls, 0) << refused;
        EXPECT_TRUE (panel->isVisible()) << refused;
        EXPECT_GT (warmPixelsOnTheInformationLine (*panel), 20) << refused;
    }
    typeKeys (*panel, "   ");
    EXPECT_EQ (warmPixelsOnTheInformationLine (*panel), 0); // a blank field is no refused name
    EXPECT_TRUE (processor.getPresetStore().getUserPresetFiles().isEmpty());

    // A name that only begins with a reserved one is accepted and saved.
    typeKeys (*panel, "Console");
    press (*panel, juce::KeyPress::returnKey);
    EXPECT_EQ (outcome.calls, 1);
    EXPECT_TRUE (outcome.ok);
}
