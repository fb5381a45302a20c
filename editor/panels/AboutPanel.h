#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <vector>

// One paragraph of the about panel.
struct AboutLine
{
    juce::String text;
    float fontSize = 9.5f;
    juce::uint8 styleFlags = 0; // 1 bold, 0 plain
    juce::Colour colour;
    int height = 0; // laid out by resized
};

// The "À propos" panel: dims the window, shows the title, version, eight paragraphs, the logo and the
// LICENCE, CODE SOURCE (only with a source address) and FERMER buttons. Closes on FERMER, Escape,
// Return or a click outside the box; never deletes itself (its owner does, asynchronously).
class AboutPanel : public juce::Component
{
public:
    AboutPanel (const juce::String& version, std::function<void()> whenClosed, const juce::String& sourceAddress = {});
    ~AboutPanel() override;

    void mouseMove (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void parentHierarchyChanged() override;
    void paint (juce::Graphics&) override;
    bool keyPressed (const juce::KeyPress&) override;
    void resized() override;

    // Hides the panel and calls onClose, at most once.
    void close();

    // Opens an address in the default web browser; true when it could. Tests replace it.
    std::function<bool (const juce::URL&)> openInBrowser;

    // The GNU GPL v3 text, the licence this build is under.
    static const char* const licenceAddress;

    // The paragraphs for a version text and a source address (empty as built), in display order.
    static std::vector<AboutLine> makeLines (const juce::String& version, const juce::String& sourceAddress);
    // Decodes the logo; an invalid image when the data is not an image the framework reads.
    static juce::Image loadLogo (const void* data, int size);
    // Replaces the logo (an invalid image draws the panel without one).
    void setLogo (const juce::Image& image);

    const std::vector<AboutLine>& getLines() const { return lines; }
    juce::Rectangle<int> getBoxArea() const { return boxArea; }
    juce::Rectangle<int> getLicenceButtonArea() const { return licenceButtonArea; }
    juce::Rectangle<int> getSourceButtonArea() const { return sourceButtonArea; }
    juce::Rectangle<int> getCloseButtonArea() const { return closeButtonArea; }
    juce::Rectangle<int> getLogoArea() const { return logoArea; }
    bool isClosing() const { return closing; }
    bool hasLogo() const { return logo.isValid(); }

private:
    int buttonAt (juce::Point<int> position) const;
    void launch (const juce::String& address);

    juce::String versionText;
    std::function<void()> onClose;
    juce::String sourceAddress;
    std::vector<AboutLine> lines;
    std::vector<juce::TextLayout> layouts;
    juce::Rectangle<int> boxArea, licenceButtonArea, sourceButtonArea, closeButtonArea, logoArea;
    juce::Image logo;
    bool hasSourceAddress = false;
    bool closing = false;
    int hoveredButton = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AboutPanel)
};
