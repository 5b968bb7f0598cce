# One static library per format: the plug-in class (processor + editor)
# compiled against that format's base, plus the format adapter. The
# deliverables (VST3 bundle, VST2 library) and the tests link these.

set(HALVORINE_FORMATS vst3 vst2 aax)

function(halvorine_add_formats)
  get_property(proc_sources GLOBAL PROPERTY HALVORINE_PROCESSOR_SOURCES)
  get_property(editor_sources GLOBAL PROPERTY HALVORINE_EDITOR_SOURCES)
  foreach(fmt IN LISTS HALVORINE_FORMATS)
    string(TOUPPER ${fmt} FMT)
    get_property(adapter_sources GLOBAL PROPERTY HALVORINE_${FMT}_SOURCES)
    add_library(halvorine_${fmt} STATIC
      ${proc_sources} ${editor_sources} ${adapter_sources}
      ${PROJECT_SOURCE_DIR}/platform/MakePlug.cpp)
    target_compile_definitions(halvorine_${fmt} PUBLIC
      ${FMT}_API PLUG_CLASS_NAME=Halvorine PLUG_CLASS_HEADER="Halvorine.h")
    target_include_directories(halvorine_${fmt} PUBLIC
      ${PROJECT_SOURCE_DIR}/processor ${PROJECT_SOURCE_DIR}/editor ${PROJECT_SOURCE_DIR}/platform
      ${PROJECT_SOURCE_DIR})
    target_link_libraries(halvorine_${fmt} PUBLIC halvorine_graphics halvorine_core Threads::Threads)
  endforeach()
  # Deliverables, defined by the adapters once the libraries exist.
  get_property(deliverable_hooks GLOBAL PROPERTY HALVORINE_DELIVERABLE_HOOKS)
  foreach(hook IN LISTS deliverable_hooks)
    cmake_language(CALL ${hook})
  endforeach()
endfunction()
