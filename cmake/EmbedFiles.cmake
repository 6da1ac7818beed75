# Embeds files into a library as byte arrays, so that built-in texts keep every
# byte (line ends included) and never pass through a C++ string literal.
#
#   korvela_embed_files(<target> NAMESPACE <ns> HEADER <path.h> FILES <name>=<file> ...)
#
# adds to <target> a generated header <path.h> (included as written, from the
# build tree) declaring, in namespace <ns>, one `std::string_view <name>()` per
# file, and a generated source that defines it.

set(KORVELA_EMBED_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/embed_one.cmake)

function(korvela_embed_files target)
  cmake_parse_arguments(ARG "" "NAMESPACE;HEADER" "FILES" ${ARGN})
  set(out_dir ${CMAKE_CURRENT_BINARY_DIR}/embedded)
  set(header ${CMAKE_BINARY_DIR}/${ARG_HEADER})
  get_filename_component(header_dir ${header} DIRECTORY)
  file(MAKE_DIRECTORY ${out_dir} ${header_dir})

  set(declarations "")
  set(sources "")
  foreach(entry IN LISTS ARG_FILES)
    string(REPLACE "=" ";" pair ${entry})
    list(GET pair 0 name)
    list(GET pair 1 file)
    get_filename_component(file ${file} ABSOLUTE)
    set(source ${out_dir}/${name}.cc)
    add_custom_command(
      OUTPUT ${source}
      COMMAND ${CMAKE_COMMAND} -DINPUT=${file} -DOUTPUT=${source} -DNAME=${name}
              -DNAMESPACE=${ARG_NAMESPACE} -DHEADER=${ARG_HEADER} -P ${KORVELA_EMBED_SCRIPT}
      DEPENDS ${file} ${KORVELA_EMBED_SCRIPT}
      COMMENT "Embedding ${name}"
      VERBATIM)
    list(APPEND sources ${source})
    string(APPEND declarations "std::string_view ${name}();\n")
  endforeach()

  set(content "// Generated: the embedded texts.\n#pragma once\n\n#include <string_view>\n\nnamespace ${ARG_NAMESPACE} {\n\n${declarations}\n}  // namespace ${ARG_NAMESPACE}\n")
  file(CONFIGURE OUTPUT ${header} CONTENT "${content}" @ONLY)
  target_sources(${target} PRIVATE ${sources})
  target_include_directories(${target} PUBLIC ${CMAKE_BINARY_DIR})
endfunction()
