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
# generated once per batch. Names at file scope (anonymous namespaces, static functions,
# using aliases) must then differ between the files of one target, so a target joins
# only once it builds that way: its name goes into NUBRA_UNITY_TARGETS. A file that
# cannot follow that is listed with SKIP_UNITY_BUILD_INCLUSION in its CMakeLists.txt.
# -DNUBRA_UNITY_BUILD=OFF builds file by file, which also shows an include that a file
# forgot but its batch supplied; -DCMAKE_UNITY_BUILD=ON tries every target in batches.
option(NUBRA_UNITY_BUILD "Compile the targets of NUBRA_UNITY_TARGETS in unity batches" ON)
set(NUBRA_UNITY_BATCH_SIZE 8)
set(NUBRA_UNITY_TARGETS
    app_core app_savefile app_utility framework_assets framework_consent framework_consent_tests
    framework_core framework_core_tests framework_log_front_tests gameplay_camera gameplay_car
    gameplay_car_tests gameplay_chase_run_tests gameplay_chase_tests gameplay_chunks gameplay_damage
    gameplay_flow gameplay_fx gameplay_fx_tests gameplay_input gameplay_level gameplay_module
    gameplay_module_tests gameplay_police gameplay_roads gameplay_visual platform_adid
    platform_animation platform_audio platform_bridge platform_bridge_tests platform_camera
    platform_clock platform_demo platform_effects platform_effects_tests platform_haptics
    platform_host platform_http platform_input platform_input_tests platform_io platform_locale
    platform_locale_tests platform_math platform_navigation platform_navigation_tests
    platform_network platform_physics platform_physics_tests platform_plist platform_prefs
    platform_privacy platform_remoteconfig platform_render platform_runtime
    platform_sdks_attribution platform_sdks_common platform_sdks_mediation platform_sdks_nativeutils
    platform_sdks_settings platform_sdks_social platform_templates platform_tween platform_ui
    platform_ui_tests platform_video platform_webview platform_window sdk_analytics sdk_attribution
    sdk_facade sdk_mediation sdk_module test_app_core test_app_savefile test_crosspromo_runner
    test_framework_assets test_framework_crosspromo test_gameplay_camera test_gameplay_chunks
    test_gameplay_flow test_gameplay_flow_run test_gameplay_roads test_gameplay_visual
    test_platform_audio test_platform_camera test_platform_clock test_platform_http
    test_platform_network test_platform_plist test_platform_remoteconfig test_platform_render
    test_platform_runtime test_platform_sdks test_platform_tween test_platform_window
    test_sdk_analytics test_sdk_facade test_sdk_mediation test_sdk_module test_tools_nubra
    test_ui_main test_ui_widgets tools_adserver ui_framework ui_main ui_module ui_widgets)

# Precompiled headers. The project's libraries share one made of standard headers only,
# so it supplies no project header a file forgot to include; test executables share one
# that adds GoogleTest, GoogleMock and JSON (tests/CMakeLists.txt). Each is compiled once
# per build with the project's own flags, in a target of its own.
set(NUBRA_STD_PCH_HEADERS
    <algorithm> <array> <atomic> <chrono> <cmath> <cstdint> <filesystem> <fstream> <functional> <map>
    <memory> <mutex> <optional> <set> <sstream> <string> <string_view> <thread> <unordered_map>
    <utility> <variant> <vector>)

# nubra_pch_target(name headers...): a target holding a precompiled header for others to reuse.
function(nubra_pch_target name)
  file(CONFIGURE OUTPUT ${CMAKE_BINARY_DIR}/pch/${name}.cpp CONTENT "// holds a precompiled header\n")
  add_library(${name} OBJECT ${CMAKE_BINARY_DIR}/pch/${name}.cpp)
  nubra_target_defaults(${name})
  target_precompile_headers(${name} PRIVATE ${ARGN})
endfunction()
