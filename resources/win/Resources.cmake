# The resources of the Windows build (cross-built; included by
# resources/CMakeLists.txt). A cross build cannot run the painter, so the
# images and the font come from a Linux build of this tree, which also gives
# the Windows tests their reference: HALVORINE_NATIVE_BUILD_DIR names an
# existing one (scripts/test passes build/); without it, one is made in
# native/. From them a resource script is written and compiled with the
# resource compiler into halvorine_module_resources, which a deliverable made
# with RESOURCES COMPILED (cmake/Deliverables.cmake) links into its DLL.

set(HALVORINE_NATIVE_BUILD_DIR "" CACHE PATH
  "A Linux build of this tree (its images, and the reference of the Windows tests); empty: one is made in native/")
set(_native_targets halvorine_resources)
if(HALVORINE_BUILD_TESTS)
  # The reference of tests/windows: the Linux host and libraries.
  list(APPEND _native_targets halvorine-host platform_graphics)
endif()
if(HALVORINE_NATIVE_BUILD_DIR)
  get_filename_component(HALVORINE_NATIVE_DIR ${HALVORINE_NATIVE_BUILD_DIR} ABSOLUTE)
else()
  set(HALVORINE_NATIVE_DIR ${CMAKE_BINARY_DIR}/native)
endif()
set(HALVORINE_NATIVE_DIR ${HALVORINE_NATIVE_DIR} CACHE INTERNAL "The Linux build the Windows build takes from")
set(HALVORINE_RESOURCE_DIR ${HALVORINE_NATIVE_DIR}/resources CACHE INTERNAL "Built images and font")

set(_files)
foreach(img IN LISTS HALVORINE_RESOURCE_IMAGES)
  string(REGEX REPLACE "\\.png$" "@2x.png" _stored ${img})
  list(APPEND _files ${HALVORINE_RESOURCE_DIR}/${_stored})
endforeach()
# The font is there when the Linux build's configuration found it (its
# absence is reported there, and the DLL then draws text in a fallback face).
set(_font ${HALVORINE_RESOURCE_DIR}/${HALVORINE_FONT_FILE})
if(HALVORINE_NATIVE_BUILD_DIR)
  # Used as it is: build it first (what changes in it later reaches the DLL
  # through the images' time stamps).
  string(REPLACE ";" " " _targets "${_native_targets}")
  foreach(f IN LISTS _files)
    if(NOT EXISTS ${f})
      message(FATAL_ERROR "${f} is missing: build ${HALVORINE_NATIVE_DIR} first "
                          "(cmake --build ${HALVORINE_NATIVE_DIR} --target ${_targets})")
    endif()
  endforeach()
  if(EXISTS ${_font})
    list(APPEND _files ${_font})
  endif()
  add_custom_target(halvorine_resources)
else()
  list(APPEND _files ${_font})
  include(ExternalProject)
  ExternalProject_Add(halvorine_resources
    SOURCE_DIR ${PROJECT_SOURCE_DIR}
    BINARY_DIR ${HALVORINE_NATIVE_DIR}
    CMAKE_ARGS -DCMAKE_BUILD_TYPE=RelWithDebInfo -DHALVORINE_BUILD_TESTS=OFF -DHALVORINE_BUILD_BENCH=OFF
    BUILD_COMMAND ${CMAKE_COMMAND} --build <BINARY_DIR> -j4 --target ${_native_targets}
    BUILD_ALWAYS ON
    BUILD_BYPRODUCTS ${_files}
    INSTALL_COMMAND "")
endif()

set(rc ${CMAKE_CURRENT_BINARY_DIR}/ModuleResources.rc)
string(REPLACE ";" "|" _files_arg "${_files}")
add_custom_command(OUTPUT ${rc}
  COMMAND ${CMAKE_COMMAND} -DOUT=${rc} "-DFILES=${_files_arg}" -DLANGUAGE=${HALVORINE_RESOURCE_LANGUAGE}
          -P ${CMAKE_CURRENT_LIST_DIR}/WriteResourceScript.cmake
  DEPENDS halvorine_resources ${_files} ${CMAKE_CURRENT_LIST_DIR}/WriteResourceScript.cmake
  COMMENT "Writing the DLL's resource script"
  VERBATIM)
# Compiled apart from the plug-in sources and their definitions.
add_library(halvorine_module_resources OBJECT ${rc})
