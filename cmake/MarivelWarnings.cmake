# The warnings the project's own sources are built with, as errors: the engine, the plug-in's shared code,
# the window, the surfaces, the host, the tests and the benchmarks. They are set on the project's source
# files, not on targets, because the plug-in's and the host's libraries compile the framework's modules
# too: those keep the framework's own flags. In the project's files the framework's headers are system
# headers, so a warning inside the framework (gcc 12's -Wdangling-pointer in its listener list, for one)
# is not reported against the project's code.
if(MSVC)
    set(MARIVEL_WARNING_OPTIONS /W4)
else()
    set(MARIVEL_WARNING_OPTIONS
        -Wall -Wextra -Wpedantic -Wstrict-aliasing -Wuninitialized -Wunused-parameter -Wsign-compare
        -Wsign-conversion -Wunreachable-code -Wcast-align -Wno-implicit-fallthrough
        -Wno-ignored-qualifiers -Wswitch-enum -Wredundant-decls -Wshadow
        $<$<COMPILE_LANGUAGE:CXX>:-Woverloaded-virtual -Wreorder -Wzero-as-null-pointer-constant>
        -Werror)
endif()

# MSVC reads a source file without a byte-order mark in the system's code page: every target reads the
# project's UTF-8 sources (its accented text) as UTF-8.
add_compile_options($<$<CXX_COMPILER_ID:MSVC>:/utf-8>)

# Marks files as the project's own: the warnings above, and the sanitizer of the build if any.
# Files that include the framework say so with FRAMEWORK; the engine's files never do.
function(marivel_own_sources)
    cmake_parse_arguments(PARSE_ARGV 0 OWN "FRAMEWORK" "" "")
    set(options ${MARIVEL_WARNING_OPTIONS} ${MARIVEL_SANITIZER_OPTIONS})
    if(OWN_FRAMEWORK AND NOT MSVC)
        list(APPEND options "-isystem${JUCE_MODULES_DIR}")
    endif()
    set_source_files_properties(${OWN_UNPARSED_ARGUMENTS} PROPERTIES COMPILE_OPTIONS "${options}")
endfunction()
