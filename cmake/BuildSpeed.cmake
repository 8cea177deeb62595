# What keeps the two builds of the test command fast (see README.md beside this file):
# a compiler cache, a fast linker, unity batches and a precompiled header for the tests.
# None of it changes what is built or which warnings stop the build.

# ccache when installed, unless a launcher is given (-DCMAKE_CXX_COMPILER_LAUNCHER=...).
# Paths are hashed relative to the source tree and the build folder is left out of the
# key, so another clone or worktree of the same sources reuses the objects.
option(NUBRA_USE_CCACHE "Compile through ccache when it is installed" ON)
if(NUBRA_USE_CCACHE AND NOT CMAKE_CXX_COMPILER_LAUNCHER)
  find_program(NUBRA_CCACHE ccache)
  if(NUBRA_CCACHE)
    set(nubra_launcher
        ${CMAKE_COMMAND} -E env CCACHE_BASEDIR=${PROJECT_SOURCE_DIR} CCACHE_NOHASHDIR=true
        CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime ${NUBRA_CCACHE})
    set(CMAKE_CXX_COMPILER_LAUNCHER ${nubra_launcher})
    set(CMAKE_C_COMPILER_LAUNCHER ${nubra_launcher})
  endif()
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
# generated once per batch. Names at file scope (anonymous namespaces, static functions)
# must then differ between the files of one target; a file that cannot follow that is
# listed with SKIP_UNITY_BUILD_INCLUSION in its CMakeLists.txt. -DCMAKE_UNITY_BUILD=OFF
# builds file by file, which also shows an include a file forgot.
if(NOT DEFINED CMAKE_UNITY_BUILD)
  set(CMAKE_UNITY_BUILD ON)
endif()
if(NOT DEFINED CMAKE_UNITY_BUILD_BATCH_SIZE)
  set(CMAKE_UNITY_BUILD_BATCH_SIZE 8)
endif()
