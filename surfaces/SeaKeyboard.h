#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>

class ViewModel;

// The sea's four-octave keyboard: where each key lies in the view, which key and velocity a point of it
// plays, and the one key the mouse holds (played on input channel 16 through the interface note queue).
class SeaKeyboard
{
public:
    static constexpr int lowestKey = 36;
    static constexpr int highestKey = 84;

    explicit SeaKeyboard (ViewModel& owner) : processor (owner) {}
    // Releases a key still held by the mouse, so closing the window leaves nothing sounding.
    ~SeaKeyboard();

    // Lays the keyboard out in a view of this size.
    void layOut (juce::Rectangle<int> viewBounds);

    // Geometry, in the view's coordinates.
    juce::Rectangle<float> getArea() const noexcept { return area; }
    int noteAt (juce::Point<float> point) const;
    juce::Rectangle<float> keyBounds (int note) const;
    float keyX (int note) const;
    float whiteKeyWidth() const;
    // The velocity a press at this point of the key plays: 40 at its top edge, 127 on its bottom row.
    int velocityAt (int note, juce::Point<float> point) const;

    // Mouse play: at most one key, released exactly as it was pressed.
    void press (juce::Point<float> point);
    void glide (juce::Point<float> point);
    void release();
    // Releases the key the mouse holds (if any), then presses note (-1 presses nothing).
    void setHeldNote (int note, int velocity);
    int getHeldNote() const noexcept { return heldNote; }

private:
    void releaseNote (int note);

    ViewModel& processor;
    juce::Rectangle<float> area;
    int32_t heldNote = -1;

    JUCE_DECLARE_NON_COPYABLE (SeaKeyboard)
};
