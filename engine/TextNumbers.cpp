#include "TextNumbers.h"

#include <algorithm>
#include <cctype>
#include <climits>

namespace marivel
{

namespace
{
bool isWhiteSpace (char c)
{
    return std::isspace (static_cast<unsigned char> (c)) != 0;
}
} // namespace

int readSaturatingInt (const char* text)
{
    if (text == nullptr)
        return 0;

    while (isWhiteSpace (*text))
        ++text;

    const bool negative = *text == '-';
    if (*text == '-' || *text == '+')
        ++text;

    // The magnitude stops one past INT_MAX: enough to reach INT_MIN, never enough to overflow.
    long long magnitude = 0;
    constexpr long long limit = static_cast<long long> (INT_MAX) + 1;
    for (; *text >= '0' && *text <= '9'; ++text)
        magnitude = std::min (magnitude * 10 + (*text - '0'), limit);

    if (negative)
        return static_cast<int> (-magnitude);
    return static_cast<int> (std::min<long long> (magnitude, INT_MAX));
}

} // namespace marivel
