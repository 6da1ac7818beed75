# The Windows build (cmake/windows-x86_64.cmake) links every program whole: the
# C++ runtime, libgcc, winpthreads and ICU (its data, cut to what the program
# reads, included), so that a program imports only the DLLs of the system. ICU is
# the static build of scripts/windows-deps, found through the toolchain's root path.
#   korvela_static_program(<target>)   also strips the shipped program

find_path(KORVELA_ICU_INCLUDE_DIR unicode/uidna.h REQUIRED)
set(KORVELA_STATIC_ICU "")
foreach(library sicuin sicuuc sicudt)
  find_library(KORVELA_${library}_STATIC NAMES lib${library}.a REQUIRED)
  list(APPEND KORVELA_STATIC_ICU ${KORVELA_${library}_STATIC})
endforeach()

add_library(korvela_icu INTERFACE)
target_link_libraries(korvela_icu INTERFACE ${KORVELA_STATIC_ICU})
target_include_directories(korvela_icu INTERFACE ${KORVELA_ICU_INCLUDE_DIR})
# ICU's headers declare its functions as imported from a DLL unless told otherwise.
target_compile_definitions(korvela_icu INTERFACE U_STATIC_IMPLEMENTATION)

function(korvela_static_program target)
  target_link_options(${target} PRIVATE -s)
endfunction()
