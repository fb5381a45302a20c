#pragma once

// A host that breaks a parameter's contract by handing it a value outside 0..1 (a not-a-number, an
// infinity): the framework passes the value on all the same, and a debug build of it says so on the
// error stream.

#include <juce_audio_processors/juce_audio_processors.h>

#include <gtest/gtest.h>

#include <sstream>
#include <string>

inline void setAsAHostWould (juce::RangedAudioParameter& parameter, float value)
{
    testing::internal::CaptureStderr();
    parameter.setValueNotifyingHost (value);
    const auto said = testing::internal::GetCapturedStderr();
#if JUCE_DEBUG
    EXPECT_NE (said.find ("JUCE Assertion failure"), std::string::npos) << "the framework let " << value << " pass";
#else
    EXPECT_EQ (said, "");
#endif
}

// Runs work in which such a value reaches the framework's own code (a parameter taking it, a slider
// attached to that parameter painting it). The framework's complaints about the value itself are
// expected in a debug build; any other line on the error stream fails the test.
template <typename Work>
void expectOnlyOutOfRangeComplaints (Work&& work)
{
    testing::internal::CaptureStderr();
    work();
    std::istringstream said (testing::internal::GetCapturedStderr());
    for (std::string line; std::getline (said, line);)
    {
        const bool aboutTheValue = line == "JUCE Assertion failure in juce_NormalisableRange.h:253"
                                || line == "JUCE Assertion failure in juce_Slider.cpp:1227";
        EXPECT_TRUE (aboutTheValue) << line;
    }
}
