#pragma once

#include <juce_graphics/juce_graphics.h>

// The window-system calls of the editor command: WindowCaptureX11.cpp on Linux, WindowCaptureWindows.cpp
// on Windows.

// Whether captureXWindow can grab a window's pixels on this platform.
bool canCaptureWindows();

// The pixels of a mapped X window as the X server shows them, child windows included (a hosted
// plug-in draws into its own child window). Returns a null image when there is no display or window.
juce::Image captureXWindow (unsigned long window);

// Keeps an X error (a request that raced a window being destroyed, say) from ending the process, as
// Xlib's default handler would; the framework and a loaded plug-in may each install their own, so
// call it again after opening or closing an editor.
void installQuietXErrorHandler();

// Resizes every child window of this X window (a plug-in's own window inside its host's) to exactly
// this size, from outside, as a host's window system does when the host is resized.
void resizeChildWindows (unsigned long window, int width, int height);

// Moves the pointer to the bottom-right corner of the screen, away from a window at the top left.
void movePointerToScreenCorner();
