# A program whose KORVELA_STATIC property is set links the C++ runtime, libgcc
# and ICU (its data included) statically, so that it starts without the dynamic
# loader's search and relocation of those shared libraries; only the C library
# stays shared. Every other program, the tests among them, links the shared ICU.
#   korvela_static_program(<target>)
#
# A fully static link works too, but it draws in the C library's static dlopen
# (which ICU's plugin loader names, though nothing calls it) with a warning of the
# linker that every build would show.
#
# Sanitizer and fuzzing builds need the shared runtimes of their instrumentation,
# so there the program links as any other.

set(KORVELA_STATIC_ICU "")
foreach(library icui18n icuuc icudata)
  find_library(KORVELA_${library}_STATIC NAMES lib${library}.a REQUIRED)
  list(APPEND KORVELA_STATIC_ICU ${KORVELA_${library}_STATIC})
endforeach()

set(KORVELA_WANTS_STATIC "$<BOOL:$<TARGET_PROPERTY:KORVELA_STATIC>>")
add_library(korvela_icu INTERFACE)
target_link_libraries(korvela_icu INTERFACE
  "$<${KORVELA_WANTS_STATIC}:${KORVELA_STATIC_ICU}>"
  "$<$<NOT:${KORVELA_WANTS_STATIC}>:PkgConfig::ICU>")
target_include_directories(korvela_icu INTERFACE ${ICU_INCLUDE_DIRS})

function(korvela_static_program target)
  if(KORVELA_SANITIZE OR KORVELA_FUZZ)
    return()
  endif()
  set_target_properties(${target} PROPERTIES KORVELA_STATIC ON)
  target_link_options(${target} PRIVATE -static-libstdc++ -static-libgcc)
endfunction()
