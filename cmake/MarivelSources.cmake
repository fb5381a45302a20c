# The plug-in layer on the framework and the window, compiled once into the plug-in's shared-code
# library, which the plug-in, the plug-in's unit tests, the editor tests and the benchmarks link.
set(MARIVEL_SOURCE_DIR ${CMAKE_CURRENT_LIST_DIR}/..)
set(MARIVEL_PLUGIN_SOURCES
    ${MARIVEL_SOURCE_DIR}/plugin/ParameterLayout.cpp
    ${MARIVEL_SOURCE_DIR}/plugin/UiNoteFifo.cpp
    ${MARIVEL_SOURCE_DIR}/plugin/PluginProcessor.cpp
    ${MARIVEL_SOURCE_DIR}/plugin/NotePath.cpp
    ${MARIVEL_SOURCE_DIR}/plugin/UserFolders.cpp
    ${MARIVEL_SOURCE_DIR}/plugin/PrivateDragFolder.cpp
    ${MARIVEL_SOURCE_DIR}/plugin/Utf8Bytes.cpp
    ${MARIVEL_SOURCE_DIR}/plugin/SafeFileWrite.cpp
    ${MARIVEL_SOURCE_DIR}/plugin/UntrustedFiles.cpp
    ${MARIVEL_SOURCE_DIR}/plugin/StateXml.cpp
    ${MARIVEL_SOURCE_DIR}/plugin/ProcessorState.cpp
    ${MARIVEL_SOURCE_DIR}/plugin/PresetStore.cpp
    ${MARIVEL_SOURCE_DIR}/plugin/MidiExport.cpp
)

# The window is many small components, one file pair each: new ones are picked up without a list.
file(GLOB_RECURSE MARIVEL_EDITOR_SOURCES CONFIGURE_DEPENDS
    ${MARIVEL_SOURCE_DIR}/editor/*.cpp
    ${MARIVEL_SOURCE_DIR}/surfaces/*.cpp)

set(MARIVEL_SOURCES ${MARIVEL_PLUGIN_SOURCES} ${MARIVEL_EDITOR_SOURCES})
