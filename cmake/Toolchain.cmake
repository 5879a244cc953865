if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang" OR CMAKE_CXX_COMPILER_VERSION VERSION_LESS 19)
  message(FATAL_ERROR
    "Tobrin Nomwick needs clang 19, not ${CMAKE_CXX_COMPILER_ID} ${CMAKE_CXX_COMPILER_VERSION}. "
    "(GCC 12 destroys aggregate temporaries in co_yield expressions twice.) "
    "Run ./play, or configure with 'cmake --preset release'.")
endif()

set(CMAKE_CXX_STANDARD 20)
set(CMAKE_CXX_STANDARD_REQUIRED ON)
set(CMAKE_CXX_EXTENSIONS OFF)
set(CMAKE_RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/bin)

set(sanitizers "-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer")
set(CMAKE_CXX_FLAGS_RELEASE "-O2 -DNDEBUG")
# The sanitized tests spend most of their time in the maths and the standard library's small functions, which -O1
# inlines and -O0 calls one by one.
set(CMAKE_CXX_FLAGS_DEBUG "-O1 -gline-tables-only ${sanitizers}")
set(CMAKE_CXX_FLAGS_FUZZ "-O1 -gline-tables-only ${sanitizers} -fsanitize=fuzzer-no-link")
if(TOBRIN_FULL_DEBUG_INFO)
  add_compile_options(-g)
endif()

add_compile_options(
  -Wall -Wextra -Werror -Wimplicit-fallthrough
  -Wno-missing-field-initializers # designated initialisers leave defaults out on purpose
  -Wno-range-loop-construct       # vectors are meant to be copied
  -ffp-contract=off               # a seed and a list of moves give one outcome on every processor
  -ffile-prefix-map=${PROJECT_SOURCE_DIR}/=
  "SHELL:-Xclang -fno-pch-timestamp")
# A bad index or an empty optional is never undefined, not even in the optimised game.
add_compile_definitions(_GLIBCXX_ASSERTIONS)
add_link_options(-fuse-ld=lld-19)
# Every test program links the whole game: packed relocations and compressed line tables keep each a third smaller.
add_link_options(LINKER:-z,pack-relative-relocs LINKER:--compress-debug-sections=zlib)

# Thin archives only point at their objects, which spares a copy on every edit.
set(CMAKE_CXX_ARCHIVE_CREATE "<CMAKE_AR> qcT <TARGET> <OBJECTS>")
set(CMAKE_CXX_ARCHIVE_APPEND "<CMAKE_AR> qT <TARGET> <OBJECTS>")

find_program(CCACHE ccache)
if(CCACHE)
  set(CMAKE_CXX_COMPILER_LAUNCHER
    env CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime CCACHE_DEPEND=1 ${CCACHE})
endif()
