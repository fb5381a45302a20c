/*
 * Checks the about panel's eight text lines, its box, logo and button geometry in a 1000 by 470
 * window, its response to clicks and keys, how often it reports closing, and what it draws. Each
 * panel comes from the fixture's open(), which counts close callbacks in closes. It also swaps
 * openInBrowser for a lambda that logs each address into opened and returns browserWorks, so no
 * browser ever starts. Clicking, snapshots and pixel checks use the paneltest helpers included
 * above.
 */
#include "PanelTestSupport.h"

#include "panels/AboutPanel.h"

#include <gtest/gtest.h>

using namespace paneltest;

namespace
{
struct AboutPanelTest : ::testing::Test
{
    // An empty source leaves the source button out: its area is empty, as the geometry test
    // checks. The 1000 by 470 bounds are the window size that every expected rectangle and the
    // centre row 235 assume.
    std::unique_ptr<AboutPanel> open (const juce::String& source = {}, const juce::String& version = "v1.0.4")
    {
        auto panel = std::make_unique<AboutPanel> (
            version, [this] { ++closes; }, source);
        // Records the address instead of launching anything; the returned flag lets a test play a
        // browser that fails to start.
        panel->openInBrowser = [this] (const juce::URL& url) {
            opened.add (url.toString (false));
            return browserWorks;
        };
        panel->setBounds (0, 0, 1000, 470);
        return panel;
    }

    // Returns keyPressed's answer, that is whether the panel consumed the key, not whether it
    // closed.
    static bool press (AboutPanel& panel, int keyCode, juce::ModifierKeys mods = {})
    {
        return panel.keyPressed (juce::KeyPress (keyCode, mods, 0));
    }

    // Counts close callbacks, so a test can tell a single close from a repeated one.
    int closes = 0;
    juce::StringArray opened;
    bool browserWorks = true;
};
} // namespace

TEST_F (AboutPanelTest, TellsTheTruthAboutThisBuild)
{
    auto panel = open();
    const auto& lines = panel->getLines();
    ASSERT_EQ (lines.size(), 8u);
    for (const auto& line : lines)
        EXPECT_TRUE (line.text.isNotEmpty());

    EXPECT_TRUE (lines[0].text.contains ("KESTROV Rizovuz"));
    EXPECT_TRUE (lines[0].text.contains ("logiciel libre"));
    EXPECT_TRUE (lines[2].text.contains ("GNU GPL"));
    EXPECT_TRUE (lines[2].text.contains ("version 3"));
    EXPECT_TRUE (lines[3].text.contains ("LICENSE"));
    EXPECT_TRUE (lines[3].text.contains ("LICENCE"));
    EXPECT_TRUE (lines[4].text.contains ("vous appartient"));
    EXPECT_TRUE (lines[5].text.endsWith ("Le bouton LICENCE ouvre une page dans votre navigateur."));
    // With no source address the seventh line names the source archive, built from the version
    // text as given, "v" included.
    EXPECT_TRUE (lines[6].text.contains ("archive Marivel-v1.0.4-source.zip"));

    const auto credits = lines[7].text;
    // Built from the framework's own version macros, so the expectation follows whichever
    // framework version the build uses.
    const auto framework = "JUCE " + juce::String (JUCE_MAJOR_VERSION) + "." + juce::String (JUCE_MINOR_VERSION) + "."
                         + juce::String (JUCE_BUILDNUMBER) + " (GNU GPL v3)";
    EXPECT_TRUE (credits.contains (framework)) << credits;
    EXPECT_TRUE (credits.contains (utf8 (u8"SDK VST® 3")));
    EXPECT_TRUE (credits.contains ("THIRD-PARTY-NOTICES"));
    // Accepts the accented sentence written either as a plain literal or through utf8, since a
    // plain literal's bytes depend on the source encoding.
    EXPECT_TRUE (credits.contains ("VST est une marque déposée de Steinberg Media Technologies GmbH")
                 || credits.contains (utf8 (u8"VST est une marque déposée de Steinberg Media Technologies GmbH")));
    for (const char* untrue : { "AGPL", "MIT", "Ableton", "JUCE 8" })
        EXPECT_FALSE (credits.contains (untrue)) << untrue;

    EXPECT_EQ (juce::String (AboutPanel::licenceAddress), "https://www.gnu.org/licenses/gpl-3.0.html");
}

TEST_F (AboutPanelTest, VersionTextIsThePluginsOwn)
{
    // Ties the plugin's own version string to the "v1.0.4" default that open() passes, so the
    // archive name expected above stays true.
    EXPECT_EQ ("v" + juce::String (JucePlugin_VersionString), "v1.0.4");
}

TEST_F (AboutPanelTest, WithASourceAddressNamesBothButtons)
{
    auto panel = open ("https://example.org/marivel");
    const auto& lines = panel->getLines();
    EXPECT_TRUE (lines[5].text.endsWith ("Les boutons LICENCE et CODE SOURCE ouvrent une page dans votre navigateur."));
    EXPECT_EQ (lines[6].text, "Code source : https://example.org/marivel");
    // The source button shares the licence row, from x 508 to 618, between licence (398 to 498)
    // and close (628 to 728), with 10 pixels to each.
    EXPECT_EQ (panel->getSourceButtonArea(), juce::Rectangle<int> (508, panel->getLicenceButtonArea().getY(), 110, 26));

    click (*panel, panel->getSourceButtonArea().getCentre());
    ASSERT_EQ (opened.size(), 1);
    EXPECT_EQ (opened[0], "https://example.org/marivel");
    EXPECT_EQ (closes, 0);
}

TEST_F (AboutPanelTest, BoxFitsTheWindowCentredWithItsButtonsAsBuilt)
{
    auto panel = open();
    const auto box = panel->getBoxArea();
    // A 500 wide box centred in 1000 starts at (1000 - 500) / 2 = 250.
    EXPECT_EQ (box.getX(), 250);
    EXPECT_EQ (box.getWidth(), 500);
    EXPECT_GE (box.getY(), 0);
    EXPECT_LE (box.getBottom(), 470);
    // One pixel of slack allows an odd leftover height to split unevenly above and below.
    EXPECT_LE (std::abs (box.getY() - (470 - box.getBottom())), 1); // centred

    const int buttonRow = box.getBottom() - 42;
    EXPECT_EQ (panel->getLicenceButtonArea(), juce::Rectangle<int> (398, buttonRow, 100, 26));
    EXPECT_EQ (panel->getCloseButtonArea(), juce::Rectangle<int> (628, buttonRow, 100, 26));
    EXPECT_TRUE (panel->getSourceButtonArea().isEmpty());
    // The logo sits at the box's left, 272 being 22 in from 250, its bottom 16 above the box
    // bottom.
    EXPECT_EQ (panel->getLogoArea(), juce::Rectangle<int> (272, box.getBottom() - 119, 110, 103));

    int paragraphs = 0;
    for (const auto& line : panel->getLines())
    {
        EXPECT_GT (line.height, 1);
        paragraphs += line.height + 8;
    }
    EXPECT_EQ (box.getHeight(), 46 + paragraphs + 123);
}

TEST_F (AboutPanelTest, LongerParagraphsMakeTheBoxTallerAndItStaysCentred)
{
    auto shortPanel = open();
    // Forty repeats of "build " make the version long enough to wrap onto more lines, so the box
    // must grow yet stay centred on 235.
    auto longPanel = open ({}, "v1.0.4 " + juce::String::repeatedString ("build ", 40));
    EXPECT_GT (longPanel->getBoxArea().getHeight(), shortPanel->getBoxArea().getHeight());
    EXPECT_LE (std::abs (longPanel->getBoxArea().getCentreY() - 235), 1);
}

TEST_F (AboutPanelTest, LicenceOpensTheBrowserAndTheBoxStaysOpen)
{
    auto panel = open();
    // Even when the browser reports failure, the panel neither closes nor changes state.
    browserWorks = false; // a browser that cannot start changes nothing either
    click (*panel, panel->getLicenceButtonArea().getCentre());
    ASSERT_EQ (opened.size(), 1);
    EXPECT_EQ (opened[0], AboutPanel::licenceAddress);
    EXPECT_EQ (closes, 0);
    EXPECT_FALSE (panel->isClosing());

    // The box swallows clicks that miss its buttons. x 520 falls in the empty source slot (508 to
    // 618), which opens nothing when no source is set.
    click (*panel, { 640, panel->getBoxArea().getY() + 5 }); // inside the box, off the buttons
    EXPECT_EQ (closes, 0);
    click (*panel, { 520, panel->getLicenceButtonArea().getCentreY() }); // where CODE SOURCE would be
    EXPECT_EQ (closes, 0);
    EXPECT_EQ (opened.size(), 1);
}

TEST_F (AboutPanelTest, FermerAndAClickOutsideClose)
{
    auto panel = open();
    click (*panel, panel->getCloseButtonArea().getCentre());
    EXPECT_EQ (closes, 1);
    // Closing hides the panel as well as calling back.
    EXPECT_FALSE (panel->isVisible());

    auto other = open();
    // (10, 10) is left of the box, which starts at x 250, so it counts as a click outside.
    click (*other, { 10, 10 });
    EXPECT_EQ (closes, 2);
}

TEST_F (AboutPanelTest, EscapeAndReturnCloseOnlyWithoutModifiers)
{
    const juce::ModifierKeys modifiers[] = { juce::ModifierKeys::shiftModifier, juce::ModifierKeys::ctrlModifier,
                                             juce::ModifierKeys::altModifier };
    for (int key : { (int) juce::KeyPress::escapeKey, (int) juce::KeyPress::returnKey })
    {
        closes = 0;
        auto panel = open();
        for (auto mods : modifiers)
            EXPECT_FALSE (press (*panel, key, mods));
        EXPECT_FALSE (press (*panel, 'a'));
        EXPECT_EQ (closes, 0);
        EXPECT_TRUE (press (*panel, key));
        EXPECT_EQ (closes, 1);
        // Once closing, the panel still consumes the key but does not call back again.
        EXPECT_TRUE (press (*panel, key)); // still used while closing, but closes once
        EXPECT_EQ (closes, 1);
    }
}

TEST_F (AboutPanelTest, ClosingTwiceReportsOnceAndTheOwnerDeletesItOnce)
{
    juce::Component window;
    window.setSize (1000, 470);
    std::unique_ptr<AboutPanel> owned;
    int deletions = 0;
    owned = std::make_unique<AboutPanel> ("v1.0.4", [&] {
        ++closes;
        // The owner deletes the panel asynchronously; the SafePointer skips the deletion if the
        // window is already gone.
        juce::MessageManager::callAsync ([&, safeWindow = juce::Component::SafePointer<juce::Component> (&window)] {
            if (safeWindow != nullptr && owned != nullptr)
            {
                owned.reset();
                ++deletions;
            }
        });
    });
    window.addAndMakeVisible (*owned);
    owned->setBounds (window.getLocalBounds());
    juce::Component::SafePointer<AboutPanel> panel (owned.get());

    // Escape starts the close; the click that follows must not report a second one.
    press (*owned, juce::KeyPress::escapeKey);
    click (*owned, { 5, 5 });
    EXPECT_EQ (closes, 1);
    // Deletion waits for the message queue, so the panel still exists until pending messages run.
    EXPECT_NE (panel.getComponent(), nullptr);
    runPendingMessages();
    EXPECT_EQ (panel.getComponent(), nullptr);
    EXPECT_EQ (deletions, 1);
}

TEST_F (AboutPanelTest, DrawsTheDimmedWindowTheBoxAndTheLogo)
{
    auto panel = open();
    EXPECT_TRUE (panel->hasLogo());
    auto image = snapshot (*panel);
    const juce::Colour dim (0xc0010508);
    // Both corners lie outside the box, so they show only the dimming colour over the window.
    EXPECT_TRUE (pixelNear (image, 5, 5, dim)) << describe (image, 5, 5);
    EXPECT_TRUE (pixelNear (image, 995, 465, dim)) << describe (image, 995, 465);
    const auto box = panel->getBoxArea();
    // Inside the box, above the logo, the box colour is composited over the dimming colour.
    EXPECT_TRUE (
        pixelNear (image, box.getX() + 12, box.getBottom() - 140, dim.overlaidWith (juce::Colour (0xf40a1d26))))
        << describe (image, box.getX() + 12, box.getBottom() - 140);
    bool accentFound = false; // the logo's ring and waves are drawn in the accent colour
    const auto logo = panel->getLogoArea();
    // Stops at the first logo pixel within 12 levels of the accent colour.
    for (int y = logo.getY(); y < logo.getBottom() && ! accentFound; ++y)
        for (int x = logo.getX(); x < logo.getRight() && ! accentFound; ++x)
            accentFound = pixelNear (image, x, y, juce::Colour (0xff4be3d6), 12);
    EXPECT_TRUE (accentFound);
}

TEST_F (AboutPanelTest, CopesWithALogoThatDoesNotDecode)
{
    const char garbage[] = "not an image at all";
    // Bytes that are not an image, and a null pointer with length 0, both yield an invalid image.
    const auto broken = AboutPanel::loadLogo (garbage, (int) sizeof (garbage));
    EXPECT_FALSE (broken.isValid());
    EXPECT_FALSE (AboutPanel::loadLogo (nullptr, 0).isValid());

    auto panel = open();
    panel->setLogo (broken);
    EXPECT_FALSE (panel->hasLogo());
    const auto image = snapshot (*panel);
    const auto boxColour = juce::Colour (0xc0010508).overlaidWith (juce::Colour (0xf40a1d26));
    const auto logo = panel->getLogoArea();
    // Sampling every 7 pixels checks that an undecodable logo leaves its area showing plain box
    // colour.
    for (int y = logo.getY(); y < logo.getBottom(); y += 7)
        for (int x = logo.getX(); x < logo.getRight(); x += 7)
            ASSERT_TRUE (pixelNear (image, x, y, boxColour)) << x << ", " << y;
}

TEST_F (AboutPanelTest, HoverLightsTheButtonUnderThePointer)
{
    auto panel = open();
    const auto close = panel->getCloseButtonArea();
    // Left of the label, so the sample shows only the pill fill: accent at alpha 0.3 at rest and
    // 0.45 under the pointer.
    const juce::Point<int> probe (close.getX() + 8, close.getCentreY()); // inside the pill, left of its text
    const auto base = juce::Colour (0xc0010508).overlaidWith (juce::Colour (0xf40a1d26));

    auto image = snapshot (*panel);
    EXPECT_TRUE (pixelNear (image, probe.x, probe.y, base.overlaidWith (juce::Colour (0xff4be3d6).withAlpha (0.3f))))
        << describe (image, probe.x, probe.y);
    panel->mouseMove (mouseAt (*panel, close.getCentre()));
    image = snapshot (*panel);
    EXPECT_TRUE (pixelNear (image, probe.x, probe.y, base.overlaidWith (juce::Colour (0xff4be3d6).withAlpha (0.45f))))
        << describe (image, probe.x, probe.y);
    // Moving out of the panel returns the pill to its resting alpha.
    panel->mouseExit (mouseAt (*panel, { 0, 0 }));
    image = snapshot (*panel);
    EXPECT_TRUE (pixelNear (image, probe.x, probe.y, base.overlaidWith (juce::Colour (0xff4be3d6).withAlpha (0.3f))))
        << describe (image, probe.x, probe.y);
}
