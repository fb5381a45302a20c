#include "panels/AboutPanel.h"

const char* const AboutPanel::licenceAddress = "https://www.gnu.org/licenses/gpl-3.0.html";

AboutPanel::AboutPanel (const juce::String& version, std::function<void()> whenClosed, const juce::String& source)
    : versionText (version), onClose (std::move (whenClosed)), sourceAddress (source)
{
    hasSourceAddress = sourceAddress.isNotEmpty();
    setWantsKeyboardFocus (true);
    openInBrowser = [] (const juce::URL& url) { return url.launchInDefaultBrowser(); };
}

AboutPanel::~AboutPanel() = default;

void AboutPanel::mouseMove (const juce::MouseEvent&) {}
void AboutPanel::mouseExit (const juce::MouseEvent&) {}
void AboutPanel::mouseDown (const juce::MouseEvent&) {}
void AboutPanel::parentHierarchyChanged() {}
void AboutPanel::paint (juce::Graphics&) {}
bool AboutPanel::keyPressed (const juce::KeyPress&) { return false; }
void AboutPanel::resized() {}

void AboutPanel::close()
{
    if (closing)
        return;
    closing = true;
    setVisible (false);
    if (onClose)
        onClose();
}
