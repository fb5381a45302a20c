#pragma once

// Checks bytes from outside (host states, preset files, file names read from a folder) before the
// framework decodes them: its decoders disagree on broken or overlong sequences, and one of them
// reads past its buffer on some.

#include <cstddef>
#include <cstdint>

enum class Surrogates
{
    refused, // strict UTF-8: what a name must be to be handed on
    allowed  // every decoder reads them alike; texts written by earlier builds may hold them
};

// Length of the well-formed sequence at p (at most `left` bytes available), 0 when there is none:
// a cut or overlong sequence, a code point past U+10FFFF, or a refused surrogate.
size_t utf8SequenceLength (const uint8_t* p, size_t left, Surrogates surrogates);

bool isWellFormedUtf8 (const uint8_t* bytes, size_t length, Surrogates surrogates);
