#include "UiNoteFifo.h"

bool UiNoteFifo::push (int number, int velocity, bool isPad)
{
    if (fifo.getFreeSpace() <= 0)
        return false;
    const auto scope = fifo.write (1);
    auto& event = events[scope.blockSize1 > 0 ? scope.startIndex1 : scope.startIndex2];
    event.number = static_cast<int16_t> (juce::jlimit (0, 127, number));
    event.velocity = static_cast<int16_t> (juce::jlimit (0, 127, velocity));
    event.isPad = isPad ? 1 : 0;
    return true;
}
