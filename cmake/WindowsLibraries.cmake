# Libraries of the Windows build, cross-built from Debian's source packages
# by scripts/build-windows-deps into a cache outside the build tree. Run here
# at configure time; once the cache holds them it returns at once.
#
# They stand in under the names the rest of the build links, all static:
# PkgConfig::CAIRO (with pixman, libpng and zlib), PkgConfig::FREETYPE,
# PkgConfig::PNG and PkgConfig::SNDFILE; GoogleTest and Google Benchmark are
# found as packages. Included by the top-level CMakeLists.txt for Windows.

execute_process(COMMAND ${PROJECT_SOURCE_DIR}/scripts/build-windows-deps RESULT_VARIABLE _deps_rc)
if(NOT _deps_rc EQUAL 0)
  message(FATAL_ERROR "scripts/build-windows-deps failed: the Windows build has no renderer or audio-file library")
endif()
execute_process(COMMAND ${PROJECT_SOURCE_DIR}/scripts/build-windows-deps --print
  OUTPUT_VARIABLE _deps OUTPUT_STRIP_TRAILING_WHITESPACE)
if(NOT _deps STREQUAL "${HALVORINE_WINDOWS_DEPS}")
  # A new prefix (a new recipe, or another cache): what the last configure
  # found in the old one is forgotten.
  get_cmake_property(_cached CACHE_VARIABLES)
  foreach(var IN LISTS _cached)
    if(var MATCHES "^(__pkg_config_checked_|pkgcfg_lib)_")
      unset(${var} CACHE)
    endif()
  endforeach()
  unset(GTest_DIR CACHE)
  unset(benchmark_DIR CACHE)
endif()
set(HALVORINE_WINDOWS_DEPS ${_deps} CACHE INTERNAL "Prefix of the cross-built libraries")
list(APPEND CMAKE_FIND_ROOT_PATH ${_deps})
# A new recipe is a new prefix: configure again when the script changes.
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/scripts/build-windows-deps)

# pkg-config sees only the cross-built prefix, never the build machine's libraries.
set(ENV{PKG_CONFIG_LIBDIR} ${_deps}/lib/pkgconfig)
set(ENV{PKG_CONFIG_PATH} "")
find_package(PkgConfig REQUIRED)

# An imported target with the flags of a static link (pkg-config --static).
function(halvorine_windows_library name)
  pkg_check_modules(_${name} REQUIRED ${ARGN})
  add_library(PkgConfig::${name} INTERFACE IMPORTED GLOBAL)
  target_compile_options(PkgConfig::${name} INTERFACE ${_${name}_STATIC_CFLAGS})
  target_link_libraries(PkgConfig::${name} INTERFACE ${_${name}_STATIC_LDFLAGS})
endfunction()

halvorine_windows_library(CAIRO cairo cairo-ft cairo-png)
# Cairo's headers would import its functions from a DLL otherwise.
target_compile_definitions(PkgConfig::CAIRO INTERFACE CAIRO_WIN32_STATIC_BUILD)
halvorine_windows_library(FREETYPE freetype2)
halvorine_windows_library(PNG libpng)
halvorine_windows_library(SNDFILE sndfile)
