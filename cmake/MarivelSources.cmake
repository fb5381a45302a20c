# The plug-in's shared code: the plug-in layer on the framework and the window, compiled once into the
# plug-in's shared-code library (the Marivel target), which the plug-in, the plug-in's unit tests, the
# editor tests and the benchmarks link. It is built in layers, each seeing only the include folders of
# the layers it stands on:
#   the engine (engine/, its own library): nothing of the project
#   the plug-in layer (plugin/, the Marivel target's own sources): the engine
#   the interface kit (editor/kit/: the look, the controls, the tick's sources): nothing of the project
#   the play surfaces (surfaces/): the kit, the plug-in layer and the engine
#   the window's content (the rest of editor/): the surfaces and all they stand on
# The kit, the surfaces and the content are object libraries whose objects go into the Marivel target.
get_filename_component(MARIVEL_SOURCE_DIR ${CMAKE_CURRENT_LIST_DIR}/.. ABSOLUTE)
set(MARIVEL_PLUGIN_SOURCES
    ${MARIVEL_SOURCE_DIR}/plugin/FiniteRange.cpp
    ${MARIVEL_SOURCE_DIR}/plugin/ParameterLayout.cpp
    ${MARIVEL_SOURCE_DIR}/plugin/UiNoteFifo.cpp
    ${MARIVEL_SOURCE_DIR}/plugin/PluginProcessor.cpp
    ${MARIVEL_SOURCE_DIR}/plugin/UserFolders.cpp
    ${MARIVEL_SOURCE_DIR}/plugin/PrivateDragFolder.cpp
    ${MARIVEL_SOURCE_DIR}/plugin/Utf8Bytes.cpp
    ${MARIVEL_SOURCE_DIR}/plugin/SafeFileWrite.cpp
    ${MARIVEL_SOURCE_DIR}/plugin/UntrustedFiles.cpp
    ${MARIVEL_SOURCE_DIR}/plugin/StateXml.cpp
    ${MARIVEL_SOURCE_DIR}/plugin/PluginState.cpp
    ${MARIVEL_SOURCE_DIR}/plugin/PresetStore.cpp
    ${MARIVEL_SOURCE_DIR}/plugin/MidiExport.cpp
)

# The window is many small components, one file pair each: new ones are picked up without a list.
file(GLOB_RECURSE MARIVEL_KIT_SOURCES CONFIGURE_DEPENDS ${MARIVEL_SOURCE_DIR}/editor/kit/*.cpp)
file(GLOB MARIVEL_SURFACES_SOURCES CONFIGURE_DEPENDS ${MARIVEL_SOURCE_DIR}/surfaces/*.cpp)
file(GLOB MARIVEL_CONTENT_SOURCES CONFIGURE_DEPENDS
    ${MARIVEL_SOURCE_DIR}/editor/*.cpp
    ${MARIVEL_SOURCE_DIR}/editor/panels/*.cpp)

# What each layer includes from the project (the engine's folder comes with its library).
set(MARIVEL_PLUGIN_INCLUDES ${MARIVEL_SOURCE_DIR}/plugin)
set(MARIVEL_KIT_INCLUDES ${MARIVEL_SOURCE_DIR}/editor/kit)
set(MARIVEL_SURFACES_INCLUDES ${MARIVEL_KIT_INCLUDES} ${MARIVEL_PLUGIN_INCLUDES} ${MARIVEL_SOURCE_DIR}/surfaces)
set(MARIVEL_CONTENT_INCLUDES ${MARIVEL_SURFACES_INCLUDES} ${MARIVEL_SOURCE_DIR}/editor)

# One layer above the plug-in layer: an object library built with the framework's headers and the
# shared code's settings, without compiling the framework's modules again, and with only the include
# folders given; its objects go into the shared-code library.
function(marivel_add_layer name)
    cmake_parse_arguments(PARSE_ARGV 1 LAYER "" "" "SOURCES;INCLUDES;LINKS")
    add_library(${name} OBJECT ${LAYER_SOURCES})
    marivel_own_sources(FRAMEWORK ${LAYER_SOURCES})
    target_include_directories(${name} PRIVATE ${LAYER_INCLUDES} ${JUCE_MODULES_DIR})
    target_compile_definitions(${name} PRIVATE $<TARGET_PROPERTY:Marivel,COMPILE_DEFINITIONS>)
    target_link_libraries(${name} PRIVATE ${LAYER_LINKS} juce::juce_recommended_config_flags
                                          juce::juce_recommended_warning_flags)
    set_target_properties(${name} PROPERTIES CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN TRUE)
    target_link_libraries(Marivel PRIVATE ${name})
endfunction()
