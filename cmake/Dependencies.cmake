# Every outside library comes from a Debian package through find_package or pkg-config.
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)
find_package(nlohmann_json 3 REQUIRED)
find_package(OpenSSL REQUIRED)
find_package(CURL REQUIRED)
find_package(SDL2 REQUIRED)
pkg_check_modules(BULLET REQUIRED IMPORTED_TARGET bullet)
pkg_check_modules(GLES REQUIRED IMPORTED_TARGET glesv2 egl)
pkg_check_modules(PLIST REQUIRED IMPORTED_TARGET libplist-2.0)
if(NUBRA_BUILD_TESTS)
  find_package(GTest REQUIRED)
endif()
if(NUBRA_BUILD_BENCH)
  find_package(benchmark REQUIRED)
endif()

# Recast/Detour come as plain libraries with headers under recastnavigation/.
find_path(RECAST_INCLUDE_DIR Recast.h PATH_SUFFIXES recastnavigation REQUIRED)
foreach(lib Recast Detour DetourCrowd DetourTileCache)
  find_library(${lib}_LIBRARY ${lib} REQUIRED)
  add_library(Recast::${lib} INTERFACE IMPORTED)
  target_link_libraries(Recast::${lib} INTERFACE ${${lib}_LIBRARY})
  target_include_directories(Recast::${lib} INTERFACE ${RECAST_INCLUDE_DIR})
endforeach()

# stb ships headers only.
find_path(STB_INCLUDE_DIR stb_image.h PATH_SUFFIXES stb REQUIRED)
add_library(stb::headers INTERFACE IMPORTED)
target_include_directories(stb::headers INTERFACE ${STB_INCLUDE_DIR})

# cpp-httplib (the HTTP server of tests and demo tools): Debian builds it as a shared
# library with TLS and compression, and its header must see the same switches, which
# pkg-config supplies. Use the target httplib::httplib.
pkg_check_modules(HTTPLIB REQUIRED IMPORTED_TARGET cpp-httplib)
add_library(httplib::httplib ALIAS PkgConfig::HTTPLIB)
