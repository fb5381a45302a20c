#pragma once

#include <juce_graphics/juce_graphics.h>

// The colours the window's painted surfaces share, by name.
// Alphas are bytes out of 255; a fractional alpha goes through Colour::withAlpha (float), which rounds
// fraction x 255 to the nearest byte (0 at or below 0, 255 at or above 1).
namespace Palette
{
inline const juce::Colour background { 0xff04121a }; // behind text fields, menus, tooltips, alerts
inline const juce::Colour textLight { 0xffdcecf1 };  // main text and values
inline const juce::Colour teal { 0xff1a7f99 };       // lower end of the liquid and wave gradients
inline const juce::Colour white { 0xffffffff };      // panel fills and outlines at low alpha, highlights
inline const juce::Colour accent { 0xff4be3d6 };     // highlights, value arcs, lit pills
inline const juce::Colour textDim { 0xff6f8f9b };    // captions and secondary text
inline const juce::Colour warm { 0xffff8a65 };       // warnings, failures, listening and detecting
} // namespace Palette
