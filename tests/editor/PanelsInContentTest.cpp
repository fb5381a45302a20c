/*
 * Tests the editor's content component with its about panel, save dialog, scale suggestions and
 * learn box, on a processor harness whose parameters are read back through value(). Each test
 * presses buttons by calling their onClick handlers directly. It then calls update() so the
 * content refreshes from the processor, and runPendingMessages() so the queued deletions of closed
 * panels take place. The about panel and the save dialog have one owner: while one is open the
 * other does not open, and a closed panel lives on until the pending messages are delivered.
 */
#include "PanelTestSupport.h"
#include "ProcessorHarness.h"
#include "TempUserFolders.h"

#include "MarivelContent.h"
#include "panels/SavePanel.h"

#include <gtest/gtest.h>

using namespace paneltest;

namespace
{
// Members are built in declaration order, so the temporary user folders exist before the harness
// and the harness before the content.
struct PanelsInContentTest : ::testing::Test
{
    int value (const char* id)
    {
        // Reads the parameter's raw atomic value and rounds it, so choice and integer parameters
        // compare as exact ints, for example a stored 1.0 gives 1.
        return juce::roundToInt (harness.processor.getParameterState().getRawParameterValue (id)->load());
    }

    TempUserFolders folders;
    ProcessorHarness harness;
    // Takes the harness's processor, so it must stay declared after the harness or it would be
    // handed an unbuilt processor.
    MarivelContent content { harness.processor };
};
} // namespace

TEST_F (PanelsInContentTest, AboutPanelOpensOnceFitsTheWindowAndIsDeletedAfterEscape)
{
    content.getInfoButton().onClick();
    auto* panel = content.getAboutPanel();
    ASSERT_NE (panel, nullptr);
    EXPECT_EQ (panel->getBounds(), content.getLocalBounds());
    // The last child is painted on top of its siblings, so the panel must cover everything else in
    // the content.
    EXPECT_EQ (content.getIndexOfChildComponent (panel), content.getNumChildComponents() - 1);
    EXPECT_TRUE (content.getLocalBounds().contains (panel->getBoxArea()));
    EXPECT_GE (panel->getBoxArea().getY(), 0);
    EXPECT_LE (panel->getBoxArea().getBottom(), 470);
    EXPECT_TRUE (
        panel->getLines()[6].text.contains ("Marivel-v" + juce::String (JucePlugin_VersionString) + "-source.zip"));

    content.getInfoButton().onClick(); // a second click while it is open does nothing
    EXPECT_EQ (content.getAboutPanel(), panel);

    juce::Component::SafePointer<AboutPanel> watch (panel);
    EXPECT_TRUE (panel->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
    // Escape has already closed the panel; the click closes it again while its deletion is still
    // queued, so the panel must still exist right after.
    click (*panel, { 3, 3 }); // closing again before the deletion: reported once
    EXPECT_NE (watch.getComponent(), nullptr);
    // Delivers the queued deletion: only after this does the SafePointer go null and the content
    // stop reporting the panel.
    runPendingMessages();
    EXPECT_EQ (watch.getComponent(), nullptr);
    EXPECT_EQ (content.getAboutPanel(), nullptr);
}

TEST_F (PanelsInContentTest, AClickOnASuggestionSetsKeyAndScaleAndShowsTheStatus)
{
    harness.set ("style", 0); // Dorien, Majeur, Mineur naturel
    harness.set ("root", 3);
    content.update();
    ASSERT_TRUE (content.getScaleResultButton (2).isEnabled());
    content.getScaleResultButton (2).onClick();
    EXPECT_EQ (value ("root"), 3);
    EXPECT_EQ (value ("scale"), 1);
    EXPECT_EQ (content.getPresetBar().getStatusText(), "Eb MINEUR NATUREL");
    EXPECT_TRUE (content.getPresetBar().isStatusOk());
    EXPECT_TRUE (content.getScaleResultButton (2).active);
}

TEST_F (PanelsInContentTest, SuggestionsFollowThePlayingWhileDetecting)
{
    content.getAnalyseButton().onClick();
    // Lets the processor run after detection starts, so that update() sees the detecting state
    // with no notes yet played.
    harness.run (256);
    content.update();
    EXPECT_EQ (content.getAnalyseButton().getButtonText(), "STOP");
    EXPECT_EQ (content.getScaleResultButton (0).getButtonText(), "joue quelques mesures...");
    EXPECT_FALSE (content.getScaleResultButton (0).isEnabled());

    // An A minor triad held for one run and then released gives the detector something to suggest.
    for (int n : { 57, 60, 64 })
        harness.noteOn (1, n, 100);
    harness.run (480);
    for (int n : { 57, 60, 64 })
        harness.noteOff (1, n);
    harness.run (480);
    content.update();
    ASSERT_TRUE (content.getScaleResultButton (0).isEnabled());
    const auto best = content.getScaleSuggestions().getPill (0);
    // The first result button must show the same text as the first suggestion pill, so that the
    // button and the list agree on the best match.
    EXPECT_EQ (content.getScaleResultButton (0).getButtonText(), best.text);

    content.getScaleResultButton (0).onClick();
    EXPECT_EQ (value ("root"), best.root);
    EXPECT_EQ (value ("scale"), best.scale);
}

TEST_F (PanelsInContentTest, SaveDialogCoversTheContentAndGoesAfterCancel)
{
    auto& bar = content.getPresetBar();
    bar.openSavePanel();
    juce::Component::SafePointer<SavePanel> dialog (bar.getSavePanel());
    ASSERT_NE (dialog.getComponent(), nullptr);
    EXPECT_EQ (dialog->getParentComponent(), &content);
    EXPECT_EQ (dialog->getBounds(), content.getLocalBounds());
    EXPECT_EQ (dialog->getBoxArea(), juce::Rectangle<int> (330, 70, 340, 128));
    dialog->cancel();
    runPendingMessages();
    EXPECT_EQ (dialog.getComponent(), nullptr);
    // Cancelling reports nothing in the preset bar's status.
    EXPECT_TRUE (bar.getStatusText().isEmpty());
}

TEST_F (PanelsInContentTest, TheDialogsShareOneOwnerAndOneShowsAtATime)
{
    auto& bar = content.getPresetBar();
    bar.openSavePanel();
    ASSERT_NE (bar.getSavePanel(), nullptr);
    content.getInfoButton().onClick(); // the about panel waits for the save dialog to go
    EXPECT_EQ (content.getAboutPanel(), nullptr);
    bar.getSavePanel()->cancel();
    runPendingMessages();
    EXPECT_EQ (bar.getSavePanel(), nullptr);

    content.getInfoButton().onClick();
    ASSERT_NE (content.getAboutPanel(), nullptr);
    bar.openSavePanel(); // and the other way round
    // The refused save dialog leaves the about panel open and still topmost.
    EXPECT_EQ (bar.getSavePanel(), nullptr);
    EXPECT_EQ (content.getIndexOfChildComponent (content.getAboutPanel()), content.getNumChildComponents() - 1);
}

TEST_F (PanelsInContentTest, LearnBoxFollowsTheCaptureThroughTheTick)
{
    content.getLearnBox().getLearnButton().onClick();
    harness.run (256);
    content.update();
    EXPECT_EQ (content.getLearnBox().getLearnButton().getButtonText(), utf8 (u8"ÉCOUTE"));
    for (int n : { 60, 64, 67, 71 })
        harness.noteOn (1, n, 100);
    harness.run (256);
    for (int n : { 60, 64, 67, 71 })
        harness.noteOff (1, n);
    harness.run (256);
    content.update(); // commits the capture, then the box shows it
    EXPECT_EQ (content.getLearnBox().getShapeText(), "maj7");
    EXPECT_EQ (content.getLearnBox().getIntervalText(), "0 4 7 11");
}
