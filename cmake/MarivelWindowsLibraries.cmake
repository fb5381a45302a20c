# Debian's framework leaves zlib, libpng and libjpeg out of its modules and links the system's on Linux
# only. A MinGW build from it links the ones built for Windows: zlib from Debian's MinGW package,
# libpng and libjpeg from scripts/build-windows-deps.sh (found through the toolchain's search root).
set(ZLIB_USE_STATIC_LIBS ON) # linked in: the plug-in then needs only Windows' own DLLs
find_package(ZLIB REQUIRED)
find_path(MARIVEL_PNG_INCLUDE_DIR png.h REQUIRED)
find_path(MARIVEL_JPEG_INCLUDE_DIR jpeglib.h REQUIRED)
find_library(MARIVEL_PNG_LIBRARY NAMES png16 png REQUIRED)
find_library(MARIVEL_JPEG_LIBRARY NAMES jpeg REQUIRED)

target_link_libraries(juce_core INTERFACE ZLIB::ZLIB)
target_include_directories(juce_graphics INTERFACE ${MARIVEL_PNG_INCLUDE_DIR} ${MARIVEL_JPEG_INCLUDE_DIR})
target_link_libraries(juce_graphics INTERFACE ${MARIVEL_PNG_LIBRARY} ${MARIVEL_JPEG_LIBRARY} ZLIB::ZLIB)
