# The plug-in's own code, compiled once into the plug-in's shared code library,
# which the plug-in, the unit tests and the benchmarks all link.
set(MARIVEL_SOURCE_DIR ${CMAKE_CURRENT_LIST_DIR}/..)
set(MARIVEL_SOURCES
    ${MARIVEL_SOURCE_DIR}/core/HarmonyTables.cpp
    ${MARIVEL_SOURCE_DIR}/core/TextNumbers.cpp
    ${MARIVEL_SOURCE_DIR}/core/ValueTexts.cpp
    ${MARIVEL_SOURCE_DIR}/core/ChordBuilder.cpp
    ${MARIVEL_SOURCE_DIR}/core/ChordNaming.cpp
    ${MARIVEL_SOURCE_DIR}/core/Progression.cpp
    ${MARIVEL_SOURCE_DIR}/core/ScaleAnalysis.cpp
    ${MARIVEL_SOURCE_DIR}/core/PresetTexts.cpp
    ${MARIVEL_SOURCE_DIR}/core/FactoryPresets.cpp
    ${MARIVEL_SOURCE_DIR}/core/ExportSequence.cpp
    ${MARIVEL_SOURCE_DIR}/core/NoteScheduler.cpp
    ${MARIVEL_SOURCE_DIR}/core/PreviewSynth.cpp
    ${MARIVEL_SOURCE_DIR}/core/ParameterLayout.cpp
    ${MARIVEL_SOURCE_DIR}/core/UiNoteFifo.cpp
    ${MARIVEL_SOURCE_DIR}/core/PluginProcessor.cpp
    ${MARIVEL_SOURCE_DIR}/core/NotePath.cpp
    ${MARIVEL_SOURCE_DIR}/core/UserFolders.cpp
    ${MARIVEL_SOURCE_DIR}/core/SafeFileWrite.cpp
    ${MARIVEL_SOURCE_DIR}/core/StateXml.cpp
    ${MARIVEL_SOURCE_DIR}/core/ProcessorState.cpp
    ${MARIVEL_SOURCE_DIR}/core/PresetStore.cpp
    ${MARIVEL_SOURCE_DIR}/core/MidiExport.cpp
    ${MARIVEL_SOURCE_DIR}/editor/PluginEditor.cpp
)

