# What keeps the two builds of the test command fast (see README.md beside this file):
# a compiler cache, a fast linker, unity batches and a precompiled header for the tests.
# None of it changes what is built or which warnings stop the build.

# ccache when installed, or when given as the launcher (-DCMAKE_CXX_COMPILER_LAUNCHER=ccache).
# Paths are hashed relative to the source tree and the build folder is left out of the
# key, so another clone or worktree of the same sources reuses the objects; the
# sloppiness lets it cache files compiled with a precompiled header.
option(NUBRA_USE_CCACHE "Compile through ccache when it is installed" ON)
if(CMAKE_CXX_COMPILER_LAUNCHER MATCHES "(^|/)ccache$")
  set(NUBRA_CCACHE ${CMAKE_CXX_COMPILER_LAUNCHER})
elseif(NUBRA_USE_CCACHE AND NOT CMAKE_CXX_COMPILER_LAUNCHER)
  find_program(NUBRA_CCACHE ccache)
endif()
if(NUBRA_CCACHE)
  set(nubra_launcher
      ${CMAKE_COMMAND} -E env CCACHE_BASEDIR=${PROJECT_SOURCE_DIR} CCACHE_NOHASHDIR=true
      CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime ${NUBRA_CCACHE})
  set(CMAKE_CXX_COMPILER_LAUNCHER ${nubra_launcher})
  set(CMAKE_C_COMPILER_LAUNCHER ${nubra_launcher})
endif()

# lld links the debug and sanitizer executables several times faster than ld.bfd.
option(NUBRA_USE_LLD "Link with lld when it is installed" ON)
if(NUBRA_USE_LLD)
  find_program(NUBRA_LLD ld.lld)
  if(NUBRA_LLD)
    add_link_options(-fuse-ld=lld)
  endif()
endif()

# Unity batches: the sources of one library or test executable are compiled a few at a
# time as one translation unit, so shared headers are parsed and their inline code
# generated once per batch. Every nubra_library and nubra_test builds that way, so names
# at file scope (anonymous namespaces, static functions, using aliases) must differ
# between the files of one target. A file that cannot follow that is listed with
# SKIP_UNITY_BUILD_INCLUSION in its CMakeLists.txt; a target that cannot goes into
# NUBRA_UNITY_OPT_OUT. -DNUBRA_UNITY_BUILD=OFF builds file by file, which also shows an
# include that a file forgot but its batch supplied.
option(NUBRA_UNITY_BUILD "Compile the project's libraries and tests in unity batches" ON)
set(NUBRA_UNITY_BATCH_SIZE 8)
set(NUBRA_UNITY_OPT_OUT)
include(${CMAKE_CURRENT_LIST_DIR}/UnityBatches.cmake)

# Precompiled headers. The project's libraries share one made of standard headers and
# JSON, so it supplies no project header a file forgot to include; test executables
# share one that adds GoogleTest and GoogleMock (tests/CMakeLists.txt). Each is compiled
# once per build with the project's own flags, in a target of its own. Both declare the
# JSON instantiations of platform_json extern (platform/json/JsonInstances.h), so the
# files that use JSON call one shared copy instead of generating their own.
set(NUBRA_PCH_HEADERS
    <algorithm> <array> <atomic> <chrono> <cmath> <cstdint> <filesystem> <fstream> <functional> <map>
    <memory> <mutex> <optional> <set> <sstream> <string> <string_view> <thread> <unordered_map>
    <utility> <variant> <vector> <nlohmann/json.hpp> ${PROJECT_SOURCE_DIR}/platform/json/JsonInstances.h)

# nubra_pch_target(name headers...): a target holding a precompiled header for others to reuse.
function(nubra_pch_target name)
  file(CONFIGURE OUTPUT ${CMAKE_BINARY_DIR}/pch/${name}.cpp CONTENT "// holds a precompiled header\n")
  add_library(${name} OBJECT ${CMAKE_BINARY_DIR}/pch/${name}.cpp)
  nubra_target_defaults(${name})
  target_link_libraries(${name} PRIVATE nlohmann_json::nlohmann_json)
  target_precompile_headers(${name} PRIVATE ${ARGN})
endfunction()
