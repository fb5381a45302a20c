/*
 * Builds and runs the about panel. makeLines gives the paragraphs and the constructor loads the
 * logo. resized lays out each paragraph at the text width, stores its height, and sizes and
 * centres the box and button areas from those heights. paint draws from the cached layouts and
 * areas, so it relies on resized having run. Mouse and key input either launch an address through
 * openInBrowser or go through close, which reports once to the owner.
 */
#include "panels/AboutPanel.h"

#include "BinaryData.h"
#include "look/DrawingHelpers.h"
#include "look/Palette.h"
#include "Utf8Text.h"
#include "panels/DialogButton.h"

namespace
{
// Layout, in the panel's units (the whole window).
constexpr int boxWidth = 500;
// Half of boxWidth; the box and its buttons are placed from the component's centre.
constexpr int boxHalfWidth = 250;
constexpr int textInset = 22;
// boxWidth less textInset on both sides: 500 - 2 * 22.
constexpr int textWidth = 456;
constexpr int firstParagraphTop = 46;
constexpr int paragraphGap = 8;
constexpr int boxExtraHeight = 123; // title row, logo and button row around the paragraphs
// 250 - 228 puts the logo's left edge 22 in from the box's left edge, in line with the text.
constexpr int logoLeft = 228;       // from the centre
// The logo's top is 119 above the box's bottom, so with its height of 103 it ends 16 above the
// bottom, level with the buttons' bottom edge (42 - 26).
constexpr int logoFromBottom = 119;
constexpr int logoWidth = 110;
constexpr int logoHeight = 103;
constexpr int buttonsFromBottom = 42;
constexpr int buttonHeight = 26;
constexpr float cornerSize = 10.0f;

// ARGB colours: the translucent wash over the whole window, and the box's own fill.
const juce::Colour dimmedWindow { 0xc0010508 };
const juce::Colour boxFill { 0xf40a1d26 };

// Values stored in hoveredButton; noButton matches that field's initial 0.
enum Hover
{
    noButton = 0,
    licenceButton = 1,
    sourceButton = 2,
    closeButton = 3
};

// Joins the major, minor and build numbers the framework defines into a dotted text.
juce::String frameworkVersion()
{
    return juce::String (JUCE_MAJOR_VERSION) + "." + juce::String (JUCE_MINOR_VERSION) + "."
         + juce::String (JUCE_BUILDNUMBER);
}

} // namespace

const char* const AboutPanel::licenceAddress = "https://www.gnu.org/licenses/gpl-3.0.html";

// Eight paragraphs, each with text, font size, style flag (1 bold), colour and a height of 0 until
// resized. Only the source address changes the text. With one, the privacy paragraph names both
// buttons and the source paragraph shows the address. Without one, it names only LICENCE and gives
// an archive name built around the version text.
std::vector<AboutLine> AboutPanel::makeLines (const juce::String& version, const juce::String& source)
{
    const auto body = Palette::white.withAlpha (0.85f);
    const bool withSource = source.isNotEmpty();
    return {
        { utf8 (u8"© 2026 KESTROV Rizovuz. Marivel est un logiciel libre."), 11.0f, 1, Palette::white, 0 },
        { utf8 (u8"Conçu, développé et publié par KESTROV Rizovuz."), 9.5f, 1, Palette::accent, 0 },
        { utf8 (
              u8"Marivel est distribué sous la licence publique générale GNU (GNU GPL), version 3, celle du framework "
              u8"JUCE avec lequel il est construit : vous pouvez le copier, le modifier et le redistribuer selon ses termes."),
          9.5f, 0, body, 0 },
        { utf8 (
              u8"Il est fourni sans aucune garantie, dans les limites permises par la loi. Le texte complet de la licence "
              u8"est sur le site de la Free Software Foundation (bouton LICENCE) et dans le fichier LICENSE fourni avec "
              u8"le plug-in."),
          9.5f, 0, body, 0 },
        { utf8 (u8"La musique que vous créez avec Marivel vous appartient entièrement."), 9.5f, 1, Palette::accent, 0 },
        { utf8 (u8"Confidentialité : Marivel ne collecte aucune donnée et ne se connecte jamais à Internet. ")
              + (withSource ? utf8 (u8"Les boutons LICENCE et CODE SOURCE ouvrent une page dans votre navigateur.")
                            : utf8 (u8"Le bouton LICENCE ouvre une page dans votre navigateur.")),
          9.5f, 0, body, 0 },
        { withSource
              ? utf8 (u8"Code source : ") + source
              : utf8 (u8"Code source : publié avec chaque version (archive Marivel-") + version + "-source.zip).",
          9.5f, 0, body, 0 },
        { utf8 (u8"Construit avec JUCE ") + frameworkVersion()
              + utf8 (
                  u8" (GNU GPL v3) et le SDK VST® 3 de Steinberg fourni avec JUCE, utilisé sous sa licence GNU GPL v3 ; "
                  u8"composants et licences : fichier THIRD-PARTY-NOTICES. VST est une marque déposée de Steinberg "
                  u8"Media Technologies GmbH."),
          8.0f, 0, Palette::textDim, 0 },
    };
}

// Null data or a size of zero or less gives an invalid image without calling the cache. Otherwise
// the framework's cache decodes the data, and also gives an invalid image when it cannot.
juce::Image AboutPanel::loadLogo (const void* data, int size)
{
    if (data == nullptr || size <= 0)
        return {};
    return juce::ImageCache::getFromMemory (data, size);
}

AboutPanel::AboutPanel (const juce::String& version, std::function<void()> whenClosed, const juce::String& source)
    : versionText (version), onClose (std::move (whenClosed)), sourceAddress (source)
{
    // The panel paints into a cached image. Every state change below calls repaint so that image
    // is redrawn.
    setBufferedToImage (true);
    setWantsKeyboardFocus (true);
    // Fixed for the panel's life: it decides whether the source button gets an area in resized and
    // whether a click there launches.
    hasSourceAddress = sourceAddress.isNotEmpty();
    lines = makeLines (versionText, sourceAddress);
    logo = loadLogo (BinaryData::marivellogo_png, BinaryData::marivellogo_pngSize);
    // The browser's success result is ignored by launch.
    openInBrowser = [] (const juce::URL& url) { return url.launchInDefaultBrowser(); };
}

AboutPanel::~AboutPanel() = default;

void AboutPanel::setLogo (const juce::Image& image)
{
    logo = image;
    // Needed because the buffered image would otherwise keep the old logo.
    repaint();
}

//==============================================================================
void AboutPanel::resized()
{
    // Layouts are rebuilt on every resize, and each line's height is written back into lines so
    // paint steps down by the same amounts.
    layouts.clear();
    int paragraphs = 0;
    for (auto& line : lines)
    {
        juce::AttributedString text;
        text.setJustification (juce::Justification::topLeft);
        text.setWordWrap (juce::AttributedString::byWord);
        text.append (line.text, getCachedFont (line.fontSize, line.styleFlags, 0.0f), line.colour);
        juce::TextLayout layout;
        // The height limit is effectively unbounded, so each paragraph wraps by word at the text
        // width and is never cut off.
        layout.createLayout (text, static_cast<float> (textWidth), 1.0e7f);
        // Rounded up plus one pixel: a layout 24.3 high gives a line height of 26.
        line.height = static_cast<int> (std::ceil (layout.getHeight())) + 1;
        // Each paragraph adds its gap, including the last one, so the text block ends one gap
        // before the logo and button rows.
        paragraphs += line.height + paragraphGap;
        layouts.push_back (std::move (layout));
    }

    const int total = firstParagraphTop + paragraphs;
    const int cx = getWidth() / 2;
    const int cy = getHeight() / 2;
    // Centred on the component. With paragraphs totalling 300, total is 346, the box is 469 high
    // and its top is cy - 234 (integer division).
    boxArea = { cx - boxHalfWidth, cy - (total + boxExtraHeight) / 2, boxWidth, total + boxExtraHeight };
    logoArea = { cx - logoLeft, boxArea.getBottom() - logoFromBottom, logoWidth, logoHeight };
    const int y = boxArea.getBottom() - buttonsFromBottom;
    // Buttons are placed from the centre: licence covers cx-102 to cx-2, source cx+8 to cx+118,
    // close cx+128 to cx+228, which ends 22 in from the box's right edge.
    licenceButtonArea = { cx - 102, y, 100, buttonHeight };
    // Without a source address the area is empty: it contains no point and drawDialogButton draws
    // nothing in it.
    sourceButtonArea = hasSourceAddress ? juce::Rectangle<int> (cx + 8, y, 110, buttonHeight) : juce::Rectangle<int>();
    closeButtonArea = { cx + 128, y, 100, buttonHeight };
}

void AboutPanel::paint (juce::Graphics& g)
{
    g.fillAll (dimmedWindow);
    const auto box = boxArea.toFloat();
    g.setColour (boxFill);
    g.fillRoundedRectangle (box, cornerSize);
    g.setColour (Palette::accent.withAlpha (0.45f));
    // Inset by half a pixel so the 1.2 stroke lies along the fill's edge instead of straddling the
    // box's outer pixels.
    g.drawRoundedRectangle (box.reduced (0.5f), cornerSize, 1.2f);

    // One row holds both the title, left, and the version text, right.
    const juce::Rectangle<int> titleRow (boxArea.getX() + textInset, boxArea.getY() + 14, textWidth, 22);
    g.setColour (Palette::accent);
    g.setFont (getCachedFont (11.0f, juce::Font::bold, 0.25f));
    g.drawText ("MARIVEL", titleRow, juce::Justification::centredLeft, true);
    g.setColour (Palette::textDim);
    g.setFont (getCachedFont (9.0f, juce::Font::plain, 0.05f));
    g.drawText (versionText, titleRow, juce::Justification::centredRight, true);

    float y = static_cast<float> (boxArea.getY() + firstParagraphTop);
    // Bounded by both vectors, so a paint before the first resized draws no paragraphs.
    for (size_t i = 0; i < layouts.size() && i < lines.size(); ++i)
    {
        const auto height = static_cast<float> (lines[i].height);
        layouts[i].draw (
            g, { static_cast<float> (boxArea.getX() + textInset), y, static_cast<float> (textWidth), height });
        y += height + paragraphGap;
    }

    if (logo.isValid())
    {
        // drawImage uses the current opacity, which the previous setColour calls left at the last
        // colour's alpha; this resets it so the logo is drawn fully opaque.
        g.setOpacity (1.0f);
        g.drawImage (logo, logoArea.toFloat(), juce::RectanglePlacement::centred);
    }

    // Each button shows hover only while the pointer is over its own area.
    drawDialogButton (g, licenceButtonArea, "LICENCE", false, hoveredButton == licenceButton, 9.5f);
    drawDialogButton (g, sourceButtonArea, "CODE SOURCE", false, hoveredButton == sourceButton, 9.5f);
    drawDialogButton (g, closeButtonArea, "FERMER", true, hoveredButton == closeButton, 9.5f);
}

//==============================================================================
int AboutPanel::buttonAt (juce::Point<int> p) const
{
    if (licenceButtonArea.contains (p))
        return licenceButton;
    if (sourceButtonArea.contains (p))
        return sourceButton;
    if (closeButtonArea.contains (p))
        return closeButton;
    return noButton;
}

void AboutPanel::mouseMove (const juce::MouseEvent& event)
{
    const int hovered = buttonAt (event.getPosition());
    // Repaints only when the hovered button changes, not on every pointer move.
    if (hovered != hoveredButton)
    {
        hoveredButton = hovered;
        repaint();
    }
}

void AboutPanel::mouseExit (const juce::MouseEvent&)
{
    // Clears hover when the pointer leaves, so no button stays lit.
    if (hoveredButton != noButton)
    {
        hoveredButton = noButton;
        repaint();
    }
}

void AboutPanel::mouseDown (const juce::MouseEvent& event)
{
    const auto p = event.getPosition();
    // Tested directly against the areas, not through buttonAt. A click inside the box but on no
    // button does nothing, and a click outside the box closes like FERMER.
    if (licenceButtonArea.contains (p))
        launch (licenceAddress);
    else if (hasSourceAddress && sourceButtonArea.contains (p))
        launch (sourceAddress);
    else if (closeButtonArea.contains (p))
        close();
    else if (! boxArea.contains (p))
        close();
}

void AboutPanel::launch (const juce::String& address)
{
    // A browser that cannot be started changes nothing: the panel stays open.
    if (openInBrowser != nullptr)
        openInBrowser (juce::URL (address));
}

bool AboutPanel::keyPressed (const juce::KeyPress& key)
{
    const int code = key.getKeyCode();
    const auto mods = key.getModifiers();
    // Any of Shift, Ctrl or Alt held makes Escape and Return pass through unhandled.
    const bool plain = ! mods.isShiftDown() && ! mods.isCtrlDown() && ! mods.isAltDown();
    if (plain && (code == juce::KeyPress::escapeKey || code == juce::KeyPress::returnKey))
    {
        close();
        return true;
    }
    // Returning false lets other keys reach the components above the panel.
    return false;
}

void AboutPanel::parentHierarchyChanged()
{
    // Focus is only wanted once the panel is really on screen.
    if (! isVisible() || ! isShowing())
        return;
    // Deferred to a later message through a safe pointer: the panel may be deleted or hidden
    // before then, and both are checked again before taking focus.
    juce::MessageManager::callAsync ([safeThis = juce::Component::SafePointer<AboutPanel> (this)] {
        if (safeThis != nullptr && safeThis->isVisible() && safeThis->isShowing())
            safeThis->grabKeyboardFocus();
    });
}

void AboutPanel::close()
{
    // The closing flag makes a second Escape, Return or click after closing do nothing, so onClose
    // runs once. The panel is hidden before the callback, and only its owner deletes it.
    if (closing)
        return;
    closing = true;
    setVisible (false);
    if (onClose)
        onClose();
}
