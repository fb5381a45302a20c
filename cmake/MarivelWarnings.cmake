# The warnings every target of the project's own code is built with, the framework's or not.
add_library(marivel_warnings INTERFACE)
if(MSVC)
    target_compile_options(marivel_warnings INTERFACE /W4)
elseif(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" OR CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    target_compile_options(marivel_warnings INTERFACE
        -Wall -Wextra -Wpedantic -Wstrict-aliasing -Wuninitialized -Wunused-parameter -Wsign-compare
        -Wsign-conversion -Wunreachable-code -Wcast-align -Wno-implicit-fallthrough
        -Wno-ignored-qualifiers -Wswitch-enum -Wredundant-decls -Wshadow
        $<$<COMPILE_LANGUAGE:CXX>:-Woverloaded-virtual -Wreorder -Wzero-as-null-pointer-constant>)
endif()
