#pragma once

// The user's Documents and Music folders, where presets and exported clips live.
// Tests point them at a temporary folder; an empty File means the system reports no such folder.

#include <juce_core/juce_core.h>

juce::File getUserDocumentsFolder();
juce::File getUserMusicFolder();

// Replaces both folders for the whole process until cleared. Either may be File() to act as missing.
void setUserFoldersForTesting (const juce::File& documents, const juce::File& music);
void clearUserFoldersForTesting();
