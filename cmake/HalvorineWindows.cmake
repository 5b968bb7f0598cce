# The Windows x64 configuration, cross-built with mingw-w64:
#   cmake -S . -B build-win --toolchain cmake/toolchain-x86_64-w64-mingw32.cmake
#   cmake --build build-win
# builds the VST 2.4 deliverable vst2/Halvorine.dll and host/halvorine-host.exe
# (which loads VST2 DLLs), and, with the tests, what tests/windows runs under
# Wine. Included by the top-level CMakeLists.txt when the target is Windows.
#
# The editor's images are painted by the Linux build's halvorine-artwork, so
# both deliverables carry the same pixels; that build is also the reference
# the Windows tests compare with. HALVORINE_NATIVE_BUILD_DIR names an existing
# one (scripts/test passes build/); without it, one is made in native/.

enable_language(RC)
find_package(Threads REQUIRED)
include(${CMAKE_CURRENT_LIST_DIR}/HalvorineWindowsDeps.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/HalvorineFormats.cmake)
include(${PROJECT_SOURCE_DIR}/resources/ResourceList.cmake)

# --- The Linux build: painted images and reference --------------------------

set(HALVORINE_NATIVE_BUILD_DIR "" CACHE PATH
  "A Linux build of this tree (its images, and the reference of the Windows tests); empty: one is made in native/")
set(_native_targets halvorine_resources halvorine-host)
if(HALVORINE_NATIVE_BUILD_DIR)
  get_filename_component(HALVORINE_NATIVE_DIR ${HALVORINE_NATIVE_BUILD_DIR} ABSOLUTE)
else()
  set(HALVORINE_NATIVE_DIR ${CMAKE_BINARY_DIR}/native)
endif()
set(HALVORINE_NATIVE_RESOURCE_DIR ${HALVORINE_NATIVE_DIR}/resources)
set(HALVORINE_NATIVE_IMAGES)
foreach(img IN LISTS HALVORINE_RESOURCE_IMAGES)
  string(REGEX REPLACE "\\.png$" "@2x.png" _stored ${img})
  list(APPEND HALVORINE_NATIVE_IMAGES ${HALVORINE_NATIVE_RESOURCE_DIR}/${_stored})
endforeach()
if(HALVORINE_NATIVE_BUILD_DIR)
  # Used as it is: build it first (what changes in it later reaches the DLL
  # through the images' time stamps).
  string(REPLACE ";" " " _targets "${_native_targets}")
  foreach(img IN LISTS HALVORINE_NATIVE_IMAGES)
    if(NOT EXISTS ${img})
      message(FATAL_ERROR "${img} is missing: build ${HALVORINE_NATIVE_DIR} first "
                          "(cmake --build ${HALVORINE_NATIVE_DIR} --target ${_targets})")
    endif()
  endforeach()
  add_custom_target(halvorine_native)
else()
  include(ExternalProject)
  ExternalProject_Add(halvorine_native
    SOURCE_DIR ${PROJECT_SOURCE_DIR}
    BINARY_DIR ${HALVORINE_NATIVE_DIR}
    CMAKE_ARGS -DCMAKE_BUILD_TYPE=RelWithDebInfo -DHALVORINE_BUILD_TESTS=OFF -DHALVORINE_BUILD_BENCH=OFF
    BUILD_COMMAND ${CMAKE_COMMAND} --build <BINARY_DIR> -j4 --target ${_native_targets}
    BUILD_ALWAYS ON
    BUILD_BYPRODUCTS ${HALVORINE_NATIVE_IMAGES}
    INSTALL_COMMAND "")
endif()

# --- The plug-in class over the VST2 adapter ----------------------------------

add_subdirectory(platform/core)
add_subdirectory(platform/graphics)
add_subdirectory(platform/vst2)
add_subdirectory(processor)
add_subdirectory(editor)

# The DLL: the processor, editor, platform core and graphics (Win32 window,
# Cairo) and the VST2 adapter, as the Linux library; exports.def names its two
# exports; the images and font are resources, found through the module handle
# DllMain saves.
function(halvorine_windows_vst2_deliverable)
  set(rc ${CMAKE_BINARY_DIR}/resources/Halvorine.rc)
  set(files)
  foreach(img IN LISTS HALVORINE_NATIVE_IMAGES)
    get_filename_component(_name ${img} NAME)
    list(APPEND files ${_name})
  endforeach()
  list(APPEND files ${HALVORINE_FONT_FILE})
  string(REPLACE ";" "|" files_arg "${files}")
  add_custom_command(OUTPUT ${rc}
    COMMAND ${CMAKE_COMMAND} -DOUT=${rc} -DDIR=${HALVORINE_NATIVE_RESOURCE_DIR} "-DFILES=${files_arg}"
            -P ${PROJECT_SOURCE_DIR}/cmake/WriteWindowsResources.cmake
    DEPENDS halvorine_native ${HALVORINE_NATIVE_IMAGES} ${PROJECT_SOURCE_DIR}/cmake/WriteWindowsResources.cmake
    COMMENT "Writing the DLL's resource script"
    VERBATIM)
  # Compiled apart from the plug-in sources and their definitions.
  add_library(halvorine_dll_resources OBJECT ${rc})

  set(dir ${PROJECT_SOURCE_DIR}/platform/vst2)
  add_library(Halvorine_dll MODULE ${dir}/VST2Entry.cpp ${dir}/exports.def $<TARGET_OBJECTS:halvorine_dll_resources>)
  target_link_libraries(Halvorine_dll PRIVATE halvorine_vst2)
  set_target_properties(Halvorine_dll PROPERTIES
    PREFIX ""
    OUTPUT_NAME Halvorine
    SUFFIX ".dll"
    LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/vst2
    LINK_DEPENDS ${dir}/exports.def)
endfunction()

set(HALVORINE_FORMATS vst2)
set_property(GLOBAL PROPERTY HALVORINE_DELIVERABLE_HOOKS halvorine_windows_vst2_deliverable)
halvorine_add_formats()

# --- halvorine-host.exe ------------------------------------------------------------

add_subdirectory(host)

# --- Tests under Wine, and the benchmark ----------------------------------------------

if(HALVORINE_BUILD_TESTS)
  enable_testing()
  add_subdirectory(tests/windows)
endif()

if(HALVORINE_BUILD_BENCH)
  find_package(benchmark REQUIRED)
  # The same ProcessBlock benchmark as the Linux build's (scripts/bench-windows
  # runs both).
  add_executable(bench_processblock ${PROJECT_SOURCE_DIR}/bench/ProcessBlockBench.cpp)
  target_link_libraries(bench_processblock PRIVATE halvorine_vst2 benchmark::benchmark)
  target_include_directories(bench_processblock PRIVATE ${PROJECT_SOURCE_DIR}/tests/processor)
  set_target_properties(bench_processblock PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
endif()
