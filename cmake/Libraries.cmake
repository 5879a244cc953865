# Every outside library, as PkgConfig::<name>. packages.txt lists the Debian packages that provide them.
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)

function(tobrin_find_library name)
  pkg_check_modules(${name} REQUIRED QUIET IMPORTED_TARGET GLOBAL ${ARGN})
  # Their compiler flags would disagree with the precompiled header, and none is needed.
  set_property(TARGET PkgConfig::${name} PROPERTY INTERFACE_COMPILE_OPTIONS "")
endfunction()

tobrin_find_library(crypto libcrypto)
tobrin_find_library(curl libcurl)
tobrin_find_library(fluidsynth fluidsynth)
tobrin_find_library(fmt fmt)
tobrin_find_library(freetype freetype2)
tobrin_find_library(gles glesv2)
tobrin_find_library(httplib cpp-httplib)
tobrin_find_library(ogg ogg)
tobrin_find_library(openal openal)
tobrin_find_library(png libpng)
tobrin_find_library(rsvg librsvg-2.0)
tobrin_find_library(sdl sdl2)
tobrin_find_library(sndfile sndfile)
tobrin_find_library(sqlite sqlite3)
tobrin_find_library(ssl libssl)
tobrin_find_library(stb stb)
tobrin_find_library(theoradec theoradec)
tobrin_find_library(theoraenc theoraenc)
tobrin_find_library(vorbis vorbis)
tobrin_find_library(vorbisenc vorbisenc)
tobrin_find_library(yaml yaml-cpp)
tobrin_find_library(zip libzip)
tobrin_find_library(zlib zlib)

# The packaged library is built with these, and its header must lay its classes out the same way.
target_compile_definitions(PkgConfig::httplib INTERFACE
  CPPHTTPLIB_OPENSSL_SUPPORT CPPHTTPLIB_ZLIB_SUPPORT CPPHTTPLIB_BROTLI_SUPPORT)
