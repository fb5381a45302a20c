// Where the keyboard focus goes when a dialog over the window closes: keys typed afterwards must not
// press a button of the window (Return firing PANIC right after a save).

#include "HeadlessWindow.h"
#include "PanelTestSupport.h"
#include "ProcessorHarness.h"
#include "TempUserFolders.h"

#include "MarivelContent.h"
#include "panels/AboutPanel.h"
#include "panels/PresetBar.h"
#include "panels/SavePanel.h"

#include <gtest/gtest.h>

#include <functional>

using namespace paneltest;

namespace
{
struct DialogFocusTest : ::testing::Test
{
    // Sends each character as a key press to the window's peer, then runs pending messages so
    // anything the keys trigger later is done before the test looks.
    void typeText (const juce::String& text)
    {
        for (auto p = text.getCharPointer(); ! p.isEmpty();)
        {
            const auto c = p.getAndAdvance();
            window.peer().type (juce::KeyPress ((int) c, juce::ModifierKeys(), c));
        }
        runPendingMessages();
    }

    void typeKey (int keyCode)
    {
        window.peer().type (juce::KeyPress (keyCode));
        runPendingMessages();
    }

    // Declared first so the folders exist before the harness and content are built, and outlive
    // them.
    TempUserFolders folders;
    ProcessorHarness harness;
    MarivelContent content { harness.processor };
    // The window wraps content, so content must be declared above it.
    HeadlessWindow window { content };
};
} // namespace

TEST_F (DialogFocusTest, ReturnAndSpaceAfterADialogClosedPressNoButton)
{
    auto& bar = content.getPresetBar();
    const auto saved = utf8 (u8"ENREGISTRÉ");
    struct Case
    {
        const char* what;
        std::function<void()> openAndClose;
        juce::String statusAfter;
    };
    const Case cases[] = {
        { "saved with Return", [&]
          {
              bar.openSavePanel();
              runPendingMessages(); // the field takes the focus
              ASSERT_EQ (juce::Component::getCurrentlyFocusedComponent(), &bar.getSavePanel()->getNameEditor());
              typeText ("Focus");
              typeKey (juce::KeyPress::returnKey);
          }, saved },
        { "cancelled with Escape", [&]
          {
              bar.openSavePanel();
              runPendingMessages();
              typeKey (juce::KeyPress::escapeKey);
          }, {} },
        { "about panel closed with Escape", [&]
          {
              content.getInfoButton().onClick();
              runPendingMessages();
              ASSERT_EQ (juce::Component::getCurrentlyFocusedComponent(), content.getAboutPanel());
              typeKey (juce::KeyPress::escapeKey);
          }, {} },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // Each case starts from an empty status so that statusAfter is measured fresh.
        bar.showStatus ({}, true);
        c.openAndClose();
        ASSERT_EQ (bar.getSavePanel(), nullptr);
        ASSERT_EQ (content.getAboutPanel(), nullptr);
        EXPECT_EQ (bar.getStatusText(), c.statusAfter);

        auto* focused = juce::Component::getCurrentlyFocusedComponent();
        // A focused button would react to Return or Space. The name printed on failure shows which
        // component holds the focus.
        EXPECT_EQ (dynamic_cast<juce::Button*> (focused), nullptr)
            << (focused != nullptr ? focused->getName() : juce::String ("none"));
        // Both keys go to whatever has the focus now. Pressing PANIC would change the status, and
        // pressing info would open the about panel again.
        typeKey (juce::KeyPress::returnKey);
        typeKey (juce::KeyPress::spaceKey);
        EXPECT_EQ (bar.getStatusText(), c.statusAfter); // no "NOTES COUPÉES"
        EXPECT_EQ (content.getAboutPanel(), nullptr);
    }
}
