# The Windows cross-build's settings (scripts/build-windows.sh configures it with
# cmake/mingw-w64-x86_64.cmake): the static image libraries that script builds, and the formats
# built for Windows (no LV2).
set(OSTINAL_WINDOWS_DEPS "" CACHE PATH "Prefix holding the static libpng and libjpeg built for Windows")
if(NOT EXISTS "${OSTINAL_WINDOWS_DEPS}/lib/libpng16.a" OR NOT EXISTS "${OSTINAL_WINDOWS_DEPS}/lib/libjpeg.a")
    message(FATAL_ERROR "No static libpng and libjpeg for Windows under OSTINAL_WINDOWS_DEPS "
        "(\"${OSTINAL_WINDOWS_DEPS}\"): scripts/build-windows.sh builds them")
endif()

# The framework's image loaders include <png.h> and <jpeglib.h> (Debian's package leaves its
# bundled copies out). zlib, which libpng needs, comes last and by name: the framework's core
# links -lz itself, and the static runtime flags make that the MinGW static archive.
add_library(ostinal_image_libraries INTERFACE)
target_include_directories(ostinal_image_libraries INTERFACE "${OSTINAL_WINDOWS_DEPS}/include")
target_link_libraries(ostinal_image_libraries INTERFACE
    "${OSTINAL_WINDOWS_DEPS}/lib/libpng16.a"
    "${OSTINAL_WINDOWS_DEPS}/lib/libjpeg.a"
    z)

set(OSTINAL_IMAGE_LIBRARIES ostinal_image_libraries)
set(OSTINAL_PLUGIN_FORMATS VST3 Standalone)
