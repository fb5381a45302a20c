#pragma once

// A top-level window without a display: the component is put on the desktop with a peer that draws
// nothing and always holds the system's keyboard focus, so the framework's own focus handling and key
// dispatch run as in a real window, and key presses go in through the peer like typed keys.

#include "DisplaylessPeer.h"

class HeadlessPeer : public DisplaylessPeer
{
public:
    HeadlessPeer (juce::Component& owner, int flags) : DisplaylessPeer (owner, flags, true) {}

    void setBounds (const juce::Rectangle<int>& newBounds, bool isNowFullScreen) override
    {
        DisplaylessPeer::setBounds (newBounds, isNowFullScreen);
        handleMovedOrResized();
    }

    // A key typed while this window has the system's focus.
    bool type (const juce::KeyPress& key) { return handleKeyPress (key); }
};

// Holds one component as the whole content of a headless window.
class HeadlessWindow : public juce::Component
{
public:
    explicit HeadlessWindow (juce::Component& content)
    {
        setSize (content.getWidth(), content.getHeight());
        addAndMakeVisible (content);
        addToDesktop (0);
        setVisible (true);
    }

    ~HeadlessWindow() override { removeFromDesktop(); } // the content belongs to the test

    HeadlessPeer& peer() { return *static_cast<HeadlessPeer*> (getPeer()); }

    juce::ComponentPeer* createNewPeer (int styleFlags, void*) override { return new HeadlessPeer (*this, styleFlags); }
};
