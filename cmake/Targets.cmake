# Sources are found per folder, so that a new file touches no shared list.
function(tobrin_find_sources out directory)
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${directory}/*.cpp)
  list(FILTER sources EXCLUDE REGEX "/main\\.cpp$")
  set(${out} ${sources} PARENT_SCOPE)
endfunction()

# A target that only exists to compile `header` once for all the targets that reuse it.
function(tobrin_add_precompiled_header name header)
  file(CONFIGURE OUTPUT ${name}.cpp CONTENT "")
  add_library(${name} OBJECT EXCLUDE_FROM_ALL ${CMAKE_CURRENT_BINARY_DIR}/${name}.cpp)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/src)
  target_precompile_headers(${name} PRIVATE ${header})
endfunction()

function(tobrin_use_common_headers target)
  target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_precompile_headers(${target} REUSE_FROM common_headers)
endfunction()

# A static library of all the sources below `directory` but its main.cpp; an empty one when there are none.
function(tobrin_add_library name directory)
  tobrin_find_sources(sources ${directory})
  if(NOT sources)
    file(CONFIGURE OUTPUT ${name}_empty.cpp CONTENT "")
    set(sources ${CMAKE_CURRENT_BINARY_DIR}/${name}_empty.cpp)
  endif()
  add_library(${name} STATIC EXCLUDE_FROM_ALL ${sources})
  tobrin_use_common_headers(${name})
endfunction()

# The program `name` from `directory`/main.cpp, over `library`, which holds everything that tests can reach.
function(tobrin_add_program name directory library)
  if(EXISTS ${directory}/main.cpp)
    add_executable(${name} ${directory}/main.cpp)
    tobrin_use_common_headers(${name})
    target_link_libraries(${name} PRIVATE ${library})
    if(library MATCHES "^tobrin_(app|drive)$")
      add_dependencies(${name} assets)
    endif()
  endif()
endfunction()

# One entry per line of src/layers.txt, with the folders of a line separated by spaces.
file(STRINGS ${PROJECT_SOURCE_DIR}/src/layers.txt TOBRIN_LAYERS REGEX "^[a-z]")
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/src/layers.txt)
string(REPLACE " " ";" TOBRIN_FOLDERS "${TOBRIN_LAYERS}")

# Runs `generator`, a program around RunBootGenerator, and compiles the bootstrapper that it writes into `target`.
function(tobrin_add_generated_boot target generator)
  set(source ${CMAKE_CURRENT_BINARY_DIR}/${target}_generated_boot.cpp)
  add_custom_command(OUTPUT ${source} COMMAND ${generator} ${source} DEPENDS ${generator})
  target_sources(${target} PRIVATE ${source})
endfunction()

# tobrin_keep_tests_to_scratch(): the tests of the calling folder run with a home and a temporary folder of their own,
# which the first test of a run makes and the last removes, so that nothing that a test or a library writes (a shader
# cache, a sound server's cookie, a folder that a failed test left behind) lands in the user's home or stays in /tmp.
# It lies in /tmp, named after the build, and not inside the build: the checkout may lie in a folder that only its
# owner can enter, and the tests that drop to another user must reach their folders.
string(MD5 build_hash ${PROJECT_BINARY_DIR})
string(SUBSTRING ${build_hash} 0 12 build_hash)
set(TOBRIN_TEST_SCRATCH /tmp/tobrin-test-scratch-${build_hash})
function(tobrin_keep_tests_to_scratch)
  get_property(tests DIRECTORY PROPERTY TESTS)
  list(REMOVE_ITEM tests scratch.make scratch.remove)
  set(home ${TOBRIN_TEST_SCRATCH}/home)
  set_property(TEST ${tests} APPEND PROPERTY FIXTURES_REQUIRED scratch)
  set_property(TEST ${tests} APPEND PROPERTY ENVIRONMENT_MODIFICATION HOME=set:${home}
               TMPDIR=set:${TOBRIN_TEST_SCRATCH}/tmp XDG_CACHE_HOME=set:${home}/.cache
               XDG_CONFIG_HOME=set:${home}/.config XDG_DATA_HOME=set:${home}/.local/share)
endfunction()
