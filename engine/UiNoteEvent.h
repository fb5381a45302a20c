#pragma once

#include <cstdint>

namespace marivel
{

// One on-screen press or release: a keyboard note or a pad index, velocity 0 releasing.
struct UiNoteEvent
{
    int16_t number = 0;
    int16_t velocity = 0;
    uint8_t isPad = 0;
};

} // namespace marivel
