# The layers, as the build enforces them: no target has the source root on
# its include path (tests, benchmarks and fuzz targets aside). Each layer's
# sources see a view of the tree: a directory of the build with a link to each
# file or directory it shows, so an edit is seen at once and an include of
# anything else fails. A target sees its own view and those of what it links.
#
#   kuvo_gfx_view          gfx/'s headers (with the generated fonts, target gfx)
#   kuvo_machine_view      vpc/, the virtual PC and its devices
#   kuvo_runtime_view      runtime/, the run-time's both sides
#   kuvo_dosvm_view        dosvm/, DOS binaries on the virtual PC's CPU
#   kuvo_app_view          app/, the front ends
#   kuvo_program_headers   VS1001.h, runtime/pc.h and the player's headers: all
#                          a program includes, on DOS and on the host
#   kuvo_fast_path         what the host run-time's inline port and file calls
#                          (runtime/host/port_access.h, file_access.h, which
#                          runtime/pc.h includes on the host) see of the
#                          virtual PC: the held writes and the keyboard poll,
#                          with the headers they read (the keyboard, the
#                          clock, the port numbers, the invariant check)
#
#   kuvo_program(<host name> PROGRAM <lib> COM <DOS name> SOURCES <src>...
#                FRONT_END <main_*.cpp> [INCLUDES <dir>...])
#       one program for both targets: the library <lib> (its main renamed
#       <lib without prog_>_main, compiled with KUVO_PROGRAM_OPTIONS), the
#       host executable <host name> (the front end's main around it, with
#       app_common) and, when KUVO_DOS is on, the installed <DOS name>.COM
#       (cmake/dos.cmake), both seeing only the program's view.

set(KUVO_VIEWS_DIR ${CMAKE_BINARY_DIR}/views)

# An INTERFACE target <target> whose include directory links each <path> of
# the tree, as <build>/views/<view>/<path>.
function(kuvo_view target view)
  set(root ${KUVO_VIEWS_DIR}/${view})
  file(REMOVE_RECURSE ${root})
  foreach(path ${ARGN})
    if(NOT EXISTS ${CMAKE_SOURCE_DIR}/${path})
      message(FATAL_ERROR "view ${view}: ${path} is not in the tree")
    endif()
    get_filename_component(dir ${root}/${path} DIRECTORY)
    file(MAKE_DIRECTORY ${dir})
    file(CREATE_LINK ${CMAKE_SOURCE_DIR}/${path} ${root}/${path} SYMBOLIC)
  endforeach()
  add_library(${target} INTERFACE)
  target_include_directories(${target} INTERFACE ${root})
endfunction()

kuvo_view(kuvo_gfx_view gfx gfx/console.h gfx/pen.h gfx/raster.h)
kuvo_view(kuvo_machine_view machine vpc)
kuvo_view(kuvo_runtime_view runtime runtime)
kuvo_view(kuvo_app_view app app)
kuvo_view(kuvo_dosvm_view dosvm dosvm)
kuvo_view(kuvo_fast_path fast_path
  runtime/host/port_access.h runtime/host/file_access.h
  vpc/held_writes.h vpc/keyboard_poll.h vpc/keyboard.h vpc/virtual_clock.h vpc/pc_ports.h vpc/invariant.h
  vpc/vs1001/sdi_wire.h vpc/vs1001/registers.h)
kuvo_view(kuvo_program_headers program VS1001.h runtime/pc.h player)
target_link_libraries(kuvo_program_headers INTERFACE kuvo_fast_path)

# The programs' own code on the host, with either compiler: vectorised, the
# link's levels reach the held writes packed, and the stream is slower.
set(KUVO_PROGRAM_OPTIONS
  $<$<CXX_COMPILER_ID:GNU>:-fno-tree-vectorize>
  $<$<CXX_COMPILER_ID:Clang>:-fno-vectorize -fno-slp-vectorize>)

function(kuvo_program executable)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "PROGRAM;COM;FRONT_END" "SOURCES;INCLUDES")
  string(REGEX REPLACE "^prog_" "" entry ${arg_PROGRAM})
  add_library(${arg_PROGRAM} STATIC ${arg_SOURCES})
  target_compile_definitions(${arg_PROGRAM} PRIVATE main=${entry}_main)
  target_compile_options(${arg_PROGRAM} PRIVATE ${KUVO_PROGRAM_OPTIONS})
  target_link_libraries(${arg_PROGRAM} PUBLIC kuvo_program_headers)
  if(arg_INCLUDES)
    target_include_directories(${arg_PROGRAM} PUBLIC ${arg_INCLUDES})
  endif()

  add_executable(${executable} ${arg_FRONT_END})
  target_link_libraries(${executable} PRIVATE ${arg_PROGRAM} app_common)

  kuvo_dos_com(${arg_COM} SOURCES ${arg_SOURCES} INCLUDES ${arg_INCLUDES} VIEW ${KUVO_VIEWS_DIR}/program INSTALL)
endfunction()
