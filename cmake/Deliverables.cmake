# What each deliverable is made of, in one place.
#
# A plug-in library halvorine_<format> holds the plug-in class Halvorine,
# compiled against the base class of that format (platform/PluginBase.h
# chooses it by the BASE definition), and everything it runs on:
#   processor  halvorine_processor   processor/: the processing half of the class
#   editor     halvorine_editor      editor/: the editor half of the class
#   core       platform_plugin       the plug-in base: identity, presets, state, idle timer
#              platform_core         parameters, processing side, timers
#   graphics   platform_graphics     IGraphics on Cairo and FreeType, the X11 window
#   adapter    platform_<format>     the format's protocol, with its editor view
#   entry      MakePlug.cpp and the format's own entry sources, compiled with the class
#   resources  the 14 images and the font: files in a bundle beside the module,
#              linked into a single-file library (halvorine_embedded_resources),
#              or resources of a Windows DLL compiled by the resource compiler
#              (halvorine_module_resources)
# Tests and benchmarks link the plug-in library; Halvorine_<format> is the
# module a host loads: the library and the module entry.
#
# halvorine_add_plugin(<format>
#   BASE <VST3_API|VST2_API|AAX_API>  the format base of the class
#   RULES <MACOS|WINDOWS>             the operating system whose rules the plug-in
#                                     follows (HALVORINE_MACOS_BUILD or
#                                     HALVORINE_WINDOWS_BUILD in its sources)
#   ADAPTER <target>                  the format adapter
#   [SOURCES <file>...]               entry sources of the format that go into the library
#   [MODULE <folder> ENTRY <file>... [EXPORTS <version script> | EXPORTS <.def file>]]
#                                     the loadable module, in <folder> of the build;
#                                     on Windows a DLL with the static runtime (it
#                                     needs only Windows' own DLLs), exporting what
#                                     the .def file names
#   [RESOURCES BUNDLE <folder> | RESOURCES EMBEDDED | RESOURCES COMPILED])
#
# A headless build (HALVORINE_HEADLESS) makes the plug-in libraries without
# editor, graphics, resources or modules: the processor over its format base.

function(halvorine_add_plugin format)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "BASE;RULES;ADAPTER;MODULE;EXPORTS" "SOURCES;ENTRY;RESOURCES")
  set(lib halvorine_${format})
  add_library(${lib} STATIC)

  # The plug-in class against this format's base, and its instance factory.
  target_link_libraries(${lib} PRIVATE halvorine_processor)
  if(NOT HALVORINE_HEADLESS)
    target_link_libraries(${lib} PRIVATE halvorine_editor)
  endif()
  target_sources(${lib} PRIVATE ${PROJECT_SOURCE_DIR}/platform/MakePlug.cpp ${arg_SOURCES})
  target_compile_definitions(${lib} PUBLIC
    ${arg_BASE} HALVORINE_${arg_RULES}_BUILD PLUG_CLASS_NAME=Halvorine PLUG_CLASS_HEADER="Halvorine.h")
  target_include_directories(${lib} PUBLIC
    ${PROJECT_SOURCE_DIR}/processor ${PROJECT_SOURCE_DIR}/editor ${PROJECT_SOURCE_DIR}/platform)

  # What it runs on: the format adapter over the plug-in core and graphics.
  target_link_libraries(${lib} PUBLIC ${arg_ADAPTER} platform_plugin platform_core)
  if(HALVORINE_HEADLESS)
    return()
  endif()
  target_link_libraries(${lib} PUBLIC platform_graphics)
  set(resources "")
  if(arg_RESOURCES)
    list(GET arg_RESOURCES 0 resources)
  endif()
  if(resources STREQUAL "EMBEDDED")
    target_link_libraries(${lib} PUBLIC halvorine_embedded_resources)
  endif()

  if(NOT arg_MODULE)
    return()
  endif()
  # The module exports only the entry's symbols. Everything else (the
  # platform and the class included) stays inside, so nothing clashes with
  # the host or with another plug-in built on the same platform.
  set(module Halvorine_${format})
  add_library(${module} MODULE ${arg_ENTRY})
  target_link_libraries(${module} PRIVATE ${lib})
  set_target_properties(${module} PROPERTIES
    PREFIX ""
    OUTPUT_NAME Halvorine
    LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/${arg_MODULE}
    CXX_VISIBILITY_PRESET hidden
    VISIBILITY_INLINES_HIDDEN ON)
  if(arg_EXPORTS MATCHES "\\.def$")
    # The linker takes a .def file among the sources.
    target_sources(${module} PRIVATE ${arg_EXPORTS})
  elseif(arg_EXPORTS)
    set_property(TARGET ${module} APPEND PROPERTY LINK_DEPENDS ${arg_EXPORTS})
    target_link_options(${module} PRIVATE "LINKER:--version-script=${arg_EXPORTS}" "LINKER:--exclude-libs,ALL")
  endif()
  if(WIN32)
    target_link_options(${module} PRIVATE -static -static-libgcc -static-libstdc++)
  endif()
  if(resources STREQUAL "COMPILED")
    target_sources(${module} PRIVATE $<TARGET_OBJECTS:halvorine_module_resources>)
  endif()
  if(NOT HALVORINE_SANITIZE)
    # Everything the module needs is inside it or in a system library.
    target_link_options(${module} PRIVATE "LINKER:--no-undefined")
  endif()
  if(resources STREQUAL "BUNDLE")
    list(GET arg_RESOURCES 1 folder)
    halvorine_bundle_resources(${module} ${CMAKE_BINARY_DIR}/${folder})
  endif()
endfunction()

set(platform ${PROJECT_SOURCE_DIR}/platform)

# Halvorine.vst3, laid out for Linux hosts; it follows the macOS rules:
# Contents/x86_64-linux/Halvorine.so exports only the VST3 entry points, the
# images and the font are files in Contents/Resources.
if(NOT WIN32)
  halvorine_add_plugin(vst3
    BASE VST3_API
    RULES MACOS
    ADAPTER platform_vst3
    MODULE Halvorine.vst3/Contents/x86_64-linux
    ENTRY ${platform}/vst3/VST3Factory.cpp
    EXPORTS ${platform}/vst3/VST3Exports.map
    RESOURCES BUNDLE Halvorine.vst3/Contents/Resources)
endif()

if(NOT HALVORINE_HEADLESS)
  # The VST2 library, a single file: on Linux vst2/Halvorine.so with the
  # images and the font linked in; in the Windows build vst2/Halvorine.dll,
  # the Windows x64 deliverable, exporting VSTPluginMain and main, with them
  # as resources of the DLL.
  if(WIN32)
    set(vst2_exports ${platform}/vst2/exports.def)
    set(vst2_resources COMPILED)
  else()
    set(vst2_exports ${platform}/vst2/exports.map)
    set(vst2_resources EMBEDDED)
  endif()
  halvorine_add_plugin(vst2
    BASE VST2_API
    RULES WINDOWS
    ADAPTER platform_vst2
    MODULE vst2
    ENTRY ${platform}/vst2/VST2Entry.cpp
    EXPORTS ${vst2_exports}
    RESOURCES ${vst2_resources})
endif()

if(NOT HALVORINE_HEADLESS AND NOT WIN32)
  # The AAX adapter model: no module (neither the AAX SDK nor an AAX host is
  # here); the library is tested in-process.
  halvorine_add_plugin(aax
    BASE AAX_API
    RULES WINDOWS
    ADAPTER platform_aax
    SOURCES ${platform}/aax/AAXDescription.cpp ${platform}/aax/AAXEntry.cpp)
endif()
