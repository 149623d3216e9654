# DOS .COM programs: the machine's own g++ in 16-bit mode, freestanding, with
# the start-up and linker script of runtime/dos/. Everything here is custom
# commands, so no flag a host build adds globally (sanitizers, warnings,
# coverage) reaches the DOS objects.
#
#   kuvo_dos_com(<NAME> SOURCES <src>... [STACK <bytes>])
#       builds <build>/dos/<NAME>.COM from the sources and the DOS run-time,
#       as part of `all`; the build prints its size and fails if code, data,
#       .bss and the stack reserve do not fit in the 64 KB segment.
#   kuvo_dos_compile_check(<name> <src>...)
#       compiles the sources with the DOS flags (no link) as part of `all`.
#
# Both do nothing when KUVO_DOS is OFF.

set(KUVO_DOS_DIR ${CMAKE_BINARY_DIR}/dos)
set(KUVO_DOS_RUNTIME_DIR ${CMAKE_SOURCE_DIR}/runtime/dos)
set(KUVO_DOS_STACK_DEFAULT 8192)

if(KUVO_DOS)
  find_program(KUVO_DOS_CXX NAMES g++ REQUIRED DOC "g++ able to emit -m16 code for the DOS programs")
  find_program(KUVO_DOS_LD NAMES ld.bfd ld REQUIRED DOC "GNU ld for the DOS programs")
  find_program(KUVO_DOS_AR NAMES ar REQUIRED DOC "ar for the DOS run-time archive")
endif()

# Headers the DOS objects may include: the sources, the generated fonts and
# the player's build settings.
set(KUVO_DOS_INCLUDE_DIRS
  ${CMAKE_SOURCE_DIR}
  ${CMAKE_BINARY_DIR}/gfx/include
  ${CMAKE_BINARY_DIR}/player/generated)

set(KUVO_DOS_FLAGS
  -m16 -march=i386 -Os -std=c++20
  -ffreestanding -fno-exceptions -fno-rtti -fno-pic -fno-asynchronous-unwind-tables
  -fno-stack-protector -fno-threadsafe-statics -nostdlib
  # Loops must stay loops: the run-time's own memset is one.
  -fno-tree-loop-distribute-patterns
  -ffunction-sections -fdata-sections
  -Wall -Wextra)

# Compiles each source into <objdir>; the object paths go to <out_var>.
function(_kuvo_dos_objects out_var objdir)
  set(objects)
  set(include_flags)
  foreach(dir ${KUVO_DOS_INCLUDE_DIRS})
    list(APPEND include_flags -I${dir})
  endforeach()
  set(deps)
  if(TARGET gfx_fonts)
    list(APPEND deps gfx_fonts)
  endif()
  foreach(src ${ARGN})
    get_filename_component(src ${src} ABSOLUTE)
    file(RELATIVE_PATH rel ${CMAKE_SOURCE_DIR} ${src})
    set(obj ${objdir}/${rel}.o)
    get_filename_component(obj_dir ${obj} DIRECTORY)
    add_custom_command(
      OUTPUT ${obj}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${obj_dir}
      COMMAND ${KUVO_DOS_CXX} ${KUVO_DOS_FLAGS} ${include_flags} -MD -MF ${obj}.d -c ${src} -o ${obj}
      DEPENDS ${src} ${deps}
      DEPFILE ${obj}.d
      COMMENT "DOS: compiling ${rel}"
      VERBATIM)
    list(APPEND objects ${obj})
  endforeach()
  set(${out_var} ${objects} PARENT_SCOPE)
endfunction()

function(kuvo_dos_compile_check name)
  if(NOT KUVO_DOS)
    return()
  endif()
  _kuvo_dos_objects(objects ${KUVO_DOS_DIR}/check/${name} ${ARGN})
  add_custom_target(${name} ALL DEPENDS ${objects})
endfunction()

# The run-time archive every .COM links against: runtime/dos/*.cpp and the
# shared formatter. Built once, by the first program that needs it.
function(_kuvo_dos_runtime out_archive out_crt0)
  set(archive ${KUVO_DOS_DIR}/obj/libdosrt.a)
  set(crt0 ${KUVO_DOS_DIR}/obj/crt0.o)
  if(NOT TARGET kuvo_dos_runtime)
    file(GLOB rt_sources CONFIGURE_DEPENDS ${KUVO_DOS_RUNTIME_DIR}/*.cpp)
    list(APPEND rt_sources ${CMAKE_SOURCE_DIR}/runtime/format.cpp)
    _kuvo_dos_objects(rt_objects ${KUVO_DOS_DIR}/obj/rt ${rt_sources})
    add_custom_command(
      OUTPUT ${archive}
      COMMAND ${CMAKE_COMMAND} -E rm -f ${archive}
      COMMAND ${KUVO_DOS_AR} rcs ${archive} ${rt_objects}
      DEPENDS ${rt_objects}
      COMMENT "DOS: run-time archive"
      VERBATIM)
    add_custom_command(
      OUTPUT ${crt0}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${KUVO_DOS_DIR}/obj
      COMMAND ${KUVO_DOS_CXX} -m16 -march=i386 -c ${KUVO_DOS_RUNTIME_DIR}/crt0.S -o ${crt0}
      DEPENDS ${KUVO_DOS_RUNTIME_DIR}/crt0.S
      COMMENT "DOS: start-up"
      VERBATIM)
    add_custom_target(kuvo_dos_runtime DEPENDS ${archive} ${crt0})
  endif()
  set(${out_archive} ${archive} PARENT_SCOPE)
  set(${out_crt0} ${crt0} PARENT_SCOPE)
endfunction()

function(kuvo_dos_com name)
  if(NOT KUVO_DOS)
    return()
  endif()
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "STACK" "SOURCES")
  if(NOT arg_SOURCES)
    message(FATAL_ERROR "kuvo_dos_com(${name}): no SOURCES")
  endif()
  if(NOT arg_STACK)
    set(arg_STACK ${KUVO_DOS_STACK_DEFAULT})
  endif()
  _kuvo_dos_runtime(archive crt0)
  _kuvo_dos_objects(objects ${KUVO_DOS_DIR}/obj/${name} ${arg_SOURCES})
  set(com ${KUVO_DOS_DIR}/${name}.COM)
  set(map ${KUVO_DOS_DIR}/obj/${name}.map)
  set(script ${KUVO_DOS_RUNTIME_DIR}/com.ld)
  add_custom_command(
    OUTPUT ${com}
    COMMAND ${KUVO_DOS_LD} -m elf_i386 -T ${script} --gc-sections --no-warn-rwx-segments
            -Map=${map} -o ${com} ${crt0} ${objects} ${archive}
    COMMAND ${CMAKE_COMMAND} -DCOM=${com} -DMAP=${map} -DSTACK=${arg_STACK}
            -P ${KUVO_DOS_RUNTIME_DIR}/com_size.cmake
    DEPENDS ${crt0} ${objects} ${archive} ${script} ${KUVO_DOS_RUNTIME_DIR}/com_size.cmake
    COMMENT "DOS: linking ${name}.COM"
    VERBATIM)
  add_custom_target(dos_${name} ALL DEPENDS ${com})
  add_dependencies(dos_${name} kuvo_dos_runtime)
endfunction()
