/*
 * Reads a window's pixels back from the X server into a framework image, moves the pointer and
 * resizes a window's children, all over the one display connection that captureDisplay opens on
 * first use. captureXWindow syncs, checks that the window is viewable, grabs it as a ZPixmap and
 * converts it pixel by pixel through toImage and shiftOf. installQuietXErrorHandler replaces
 * Xlib's default handler, which ends the process on an error, with one that ignores it.
 */
#include "WindowCapture.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace
{
// Returning 0 drops the error, so the process keeps running when a call fails on a window that has
// gone.
int ignoreXError (Display*, XErrorEvent*)
{
    return 0;
}

// One connection of our own, independent of the framework's: window ids are global to the server.
Display* captureDisplay()
{
    // Opened once, on the first call; it is null when no display can be opened, and every caller
    // checks for that.
    static Display* display = XOpenDisplay (nullptr);
    return display;
}

// Counts the zero bits below a mask's lowest set bit: 0xff0000 gives 16 and 0x00ff00 gives 8,
// while a zero mask gives 0.
int shiftOf (unsigned long mask)
{
    int shift = 0;

    while (mask != 0 && (mask & 1ul) == 0)
    {
        mask >>= 1;
        ++shift;
    }

    return shift;
}

juce::Image toImage (XImage& xImage)
{
    juce::Image image (juce::Image::RGB, xImage.width, xImage.height, false, juce::SoftwareImageType());
    juce::Image::BitmapData pixels (image, juce::Image::BitmapData::writeOnly);
    const int redShift = shiftOf (xImage.red_mask), greenShift = shiftOf (xImage.green_mask),
              blueShift = shiftOf (xImage.blue_mask);

    for (int y = 0; y < xImage.height; ++y)
    {
        for (int x = 0; x < xImage.width; ++x)
        {
            const auto value = XGetPixel (&xImage, x, y);
            // Each channel is masked and shifted down to bit 0. For example, 0x336699 with red
            // mask 0xff0000 gives red 0x33.
            pixels.setPixelColour (x, y,
                                   juce::Colour ((juce::uint8) ((value & xImage.red_mask) >> redShift),
                                                 (juce::uint8) ((value & xImage.green_mask) >> greenShift),
                                                 (juce::uint8) ((value & xImage.blue_mask) >> blueShift)));
        }
    }

    return image;
}
} // namespace

bool canCaptureWindows()
{
    return true;
}

juce::Image captureXWindow (unsigned long window)
{
    auto* display = captureDisplay();

    if (display == nullptr || window == 0)
        return {};

    // Has the server handle every request already sent on this connection before the window's
    // state is read.
    XSync (display, False);
    XWindowAttributes attributes {};

    // Only a viewable window is grabbed, because XGetImage on one that is not viewable gives a
    // BadMatch error.
    if (XGetWindowAttributes (display, (Window) window, &attributes) == 0 || attributes.map_state != IsViewable)
        return {};

    auto* xImage = XGetImage (display, (Window) window, 0, 0, (unsigned int) attributes.width,
                              (unsigned int) attributes.height, AllPlanes, ZPixmap);

    if (xImage == nullptr)
        return {};

    auto image = toImage (*xImage);
    XDestroyImage (xImage);
    return image;
}

void installQuietXErrorHandler()
{
    XSetErrorHandler (ignoreXError);
}

void movePointerToScreenCorner()
{
    if (auto* display = captureDisplay())
    {
        const auto screen = DefaultScreen (display);
        XWarpPointer (display, None, RootWindow (display, screen), 0, 0, 0, 0, DisplayWidth (display, screen) - 1,
                      DisplayHeight (display, screen) - 1);
        XSync (display, False);
    }
}

void resizeChildWindows (unsigned long window, int width, int height)
{
    auto* display = captureDisplay();

    if (display == nullptr || window == 0 || width <= 0 || height <= 0)
        return;

    Window root = 0, parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;

    if (XQueryTree (display, (Window) window, &root, &parent, &children, &count) == 0)
        return;

    for (unsigned int i = 0; i < count; ++i)
        XResizeWindow (display, children[i], (unsigned int) width, (unsigned int) height);

    if (children != nullptr)
        XFree (children);

    XSync (display, False);
}
