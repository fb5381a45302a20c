# The sanitizer builds the test script runs (each in a Debug build, so the framework's assertions and
# its leak detector are on too):
#   MARIVEL_SANITIZE: AddressSanitizer, LeakSanitizer and UndefinedBehaviorSanitizer on the project's own
#     code. The framework's modules are not instrumented: their memory is still checked where the
#     project's code touches it, and every allocation, theirs too, is tracked for leaks.
#   MARIVEL_THREAD_SANITIZE: ThreadSanitizer on everything compiled, the framework's modules included.
#     The state that the host's thread and the window share (value trees, strings, memory blocks,
#     parameters) is read and written inside the framework's code: uninstrumented, a race on it would
#     go unseen, and so would the framework's own ordering through atomics (reference counts, its
#     lock-free queues), which can make the sanitizer report a race that is not one. Instrumenting the
#     framework costs little here: the pass builds only the plug-in's shared code and the threaded tests.
option(MARIVEL_SANITIZE "Build the project's own code with AddressSanitizer and UndefinedBehaviorSanitizer" OFF)
option(MARIVEL_THREAD_SANITIZE "Build the threaded tests and all they link with ThreadSanitizer" OFF)

set(MARIVEL_SANITIZER_OPTIONS "")
if(MSVC)
    return()
endif()

if(MARIVEL_SANITIZE AND MARIVEL_THREAD_SANITIZE)
    message(FATAL_ERROR "MARIVEL_SANITIZE and MARIVEL_THREAD_SANITIZE need separate builds")
endif()

# float-cast-overflow is not part of GCC's "undefined" group: it reports a non-number or a huge value
# turned into an integer.
if(MARIVEL_SANITIZE)
    set(MARIVEL_SANITIZER_OPTIONS
        -fsanitize=address,undefined,float-cast-overflow -fno-omit-frame-pointer -fno-sanitize-recover=undefined -g)
    add_link_options(-fsanitize=address,undefined,float-cast-overflow)
    # clang links its sanitizer runtime statically and into executables only: the plug-in, a shared library
    # linked with --no-undefined, would not link (nor pass the check that all its symbols resolve). Its
    # shared runtime instead, as GCC links its own, found through the run path each binary carries.
    if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
        execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-runtime-dir
            OUTPUT_VARIABLE MARIVEL_CLANG_RUNTIME_DIR OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
        add_link_options(-shared-libasan "-Wl,-rpath,${MARIVEL_CLANG_RUNTIME_DIR}")
    endif()
endif()

if(MARIVEL_THREAD_SANITIZE)
    add_compile_options(-fsanitize=thread -g)
    add_link_options(-fsanitize=thread)
endif()
