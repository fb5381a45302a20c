#include "WindowCapture.h"

#include <windows.h>

// No window grab here: Windows has no X server to read a window's pixels back from, and the editor
// command refuses --png instead.
bool canCaptureWindows()
{
    return false;
}

juce::Image captureXWindow (unsigned long)
{
    return {};
}

// Windows reports a bad window call through the call's result, never by ending the process.
void installQuietXErrorHandler() {}

void movePointerToScreenCorner()
{
    SetCursorPos (GetSystemMetrics (SM_CXSCREEN) - 1, GetSystemMetrics (SM_CYSCREEN) - 1);
}

// Only the Linux host embeds the plug-in's window through a child window of its own to resize.
void resizeChildWindows (unsigned long, int, int) {}
