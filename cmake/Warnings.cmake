# nubra_target_defaults(target): the project's compile settings for one of its targets.
function(nubra_target_defaults target)
  target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR})
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wno-missing-field-initializers)
  if(NUBRA_WARNINGS_AS_ERRORS)
    target_compile_options(${target} PRIVATE -Werror)
    # GCC 12's object-bounds checks misfire inside libstdc++'s string and sort code once
    # it inlines at -O2 (release); they stay warnings so a release build with errors on
    # still builds, and every other warning still stops it.
    if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
      target_compile_options(${target} PRIVATE -Wno-error=array-bounds -Wno-error=stringop-overflow
                                               -Wno-error=stringop-overread -Wno-error=restrict)
    endif()
  endif()
endfunction()

# nubra_unity(target): unity batches for a target not in NUBRA_UNITY_OPT_OUT
# (BuildSpeed.cmake), made so that no two files of a batch clash (UnityBatches.cmake).
function(nubra_unity target)
  if(NOT NUBRA_UNITY_BUILD OR target IN_LIST NUBRA_UNITY_OPT_OUT)
    return()
  endif()
  # At the end of the folder's CMakeLists.txt, so sources and properties set after the
  # target's declaration count too (EVAL: a deferred call reads its arguments late).
  cmake_language(EVAL CODE "cmake_language(DEFER CALL nubra_unity_batches ${target} ${NUBRA_UNITY_BATCH_SIZE})")
  # In a batch every .cpp but the first counts as an included file, where GCC warns
  # about classes holding types of an anonymous namespace; in a .cpp that is harmless.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    target_compile_options(${target} PRIVATE -Wno-subobject-linkage)
  endif()
endfunction()

# nubra_link_json_instances(target): the precompiled headers declare the JSON
# instantiations extern, so every target that compiles with them links their one copy.
function(nubra_link_json_instances target)
  if(NOT target STREQUAL "platform_json")
    target_link_libraries(${target} PUBLIC platform_json)
  endif()
endfunction()

# nubra_library(name SOURCES...): a static library of the project with its defaults.
function(nubra_library name)
  add_library(${name} STATIC ${ARGN})
  nubra_target_defaults(${name})
  nubra_link_json_instances(${name})
  target_precompile_headers(${name} REUSE_FROM nubra_pch)
  nubra_unity(${name})
endfunction()

# nubra_test(name LABEL label SOURCES... LIBS...): a GoogleTest executable registered with CTest.
function(nubra_test name)
  cmake_parse_arguments(T "" "LABEL" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  nubra_target_defaults(${name})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gmock GTest::gtest_main)
  nubra_link_json_instances(${name})
  # Tests find the repository's data and fixtures through NUBRA_SOURCE_DIR.
  target_compile_definitions(${name} PRIVATE NUBRA_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
  # GoogleTest, GoogleMock and JSON come precompiled (tests/CMakeLists.txt).
  target_precompile_headers(${name} REUSE_FROM nubra_test_pch)
  nubra_unity(${name})
  gtest_discover_tests(${name} PROPERTIES LABELS "${T_LABEL}" DISCOVERY_TIMEOUT 60)
endfunction()

# nubra_add_modules(): adds every subfolder that has a CMakeLists.txt, in name order.
# Each subfolder is one module with its own library, so modules can be added without
# editing the folder above them.
function(nubra_add_modules)
  file(GLOB children LIST_DIRECTORIES true RELATIVE ${CMAKE_CURRENT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR}/*)
  list(SORT children)
  foreach(child ${children})
    if(IS_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}/${child} AND EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${child}/CMakeLists.txt)
      add_subdirectory(${child})
    endif()
  endforeach()
endfunction()
