/*
 * Validates UTF-8 one sequence at a time. utf8SequenceLength classifies the lead byte and narrows
 * the allowed range of the second byte to exclude overlong forms, refused surrogates and code
 * points above U+10FFFF. It then requires the remaining bytes to be continuations.
 * isWellFormedUtf8 steps through a buffer by those lengths and fails on the first zero.
 */
#include "Utf8Bytes.h"

namespace
{
bool isContinuation (uint8_t b)
{
    return (b & 0xc0) == 0x80;
}
} // namespace

size_t utf8SequenceLength (const uint8_t* p, size_t left, Surrogates surrogates)
{
    if (left == 0)
        return 0;
    const uint8_t b = p[0];
    if (b < 0x80)
        return 1;
    size_t length = 0;
    uint8_t lo = 0x80, hi = 0xbf; // allowed range of the second byte
    // Lead bytes 0x80 to 0xc1 and 0xf5 to 0xff all fall to the final else. Bytes 0xc0 and 0xc1
    // could only begin overlong two-byte forms.
    if (b >= 0xc2 && b <= 0xdf)
        length = 2;
    else if (b >= 0xe0 && b <= 0xef)
    {
        length = 3;
        if (b == 0xe0)
            lo = 0xa0; // overlong
        if (b == 0xed && surrogates == Surrogates::refused)
            hi = 0x9f; // U+D800..U+DFFF
    }
    else if (b >= 0xf0 && b <= 0xf4)
    {
        length = 4;
        if (b == 0xf0)
            lo = 0x90; // overlong
        if (b == 0xf4)
            hi = 0x8f; // above U+10FFFF
    }
    else
        return 0;

    if (left < length || p[1] < lo || p[1] > hi)
        return 0;
    for (size_t i = 2; i < length; ++i)
        if (! isContinuation (p[i]))
            return 0;
    return length;
}

bool isWellFormedUtf8 (const uint8_t* bytes, size_t length, Surrogates surrogates)
{
    for (size_t i = 0; i < length;)
    {
        const size_t n = utf8SequenceLength (bytes + i, length - i, surrogates);
        if (n == 0)
            return false;
        i += n;
    }
    return true;
}
