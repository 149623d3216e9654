# DOS .COM programs: the machine's own g++ in 16-bit mode, freestanding, with
# the start-up and linker script of runtime/dos/. Everything here is custom
# commands, so no flag a host build adds globally (sanitizers, warnings,
# coverage) reaches the DOS objects.
#
#   kuvo_dos_runtime(SOURCES <src>... START <crt0.S>)
#       the run-time archive and start-up every .COM links (runtime/dos/).
#   kuvo_dos_com(<NAME> SOURCES <src>... [INCLUDES <dir>...] [VIEW <dir>] [STACK <bytes>] [INSTALL])
#       builds <build>/dos/<NAME>.COM (target dos_<NAME>) from the sources
#       and the run-time, as part of `all`: linked to an ELF image, checked
#       (every reference lands inside the program, the .COM is the image's
#       bytes) and made flat with objcopy. The build prints its size and
#       fails if code, data, .bss and the stack reserve do not fit in the
#       64 KB segment. VIEW: the sources see that directory (a program's
#       view, cmake/program.cmake) instead of the whole tree. INSTALL:
#       installed in share/kuvo/dos.
#
# Both do nothing when KUVO_DOS is OFF.

set(KUVO_DOS_DIR ${CMAKE_BINARY_DIR}/dos)
set(KUVO_DOS_RUNTIME_DIR ${CMAKE_SOURCE_DIR}/runtime/dos)

if(KUVO_DOS)
  find_program(KUVO_DOS_CXX NAMES g++ REQUIRED DOC "g++ able to emit -m16 code for the DOS programs")
  find_program(KUVO_DOS_LD NAMES ld.bfd ld REQUIRED DOC "GNU ld for the DOS programs")
  find_program(KUVO_DOS_AR NAMES ar REQUIRED DOC "ar for the DOS run-time archive")
  find_program(KUVO_DOS_OBJCOPY NAMES objcopy REQUIRED DOC "objcopy to make the flat .COM from its ELF image")
  find_package(Python3 REQUIRED COMPONENTS Interpreter)
endif()

set(KUVO_DOS_FLAGS
  -m16 -march=i386 -Os -std=c++20
  -ffreestanding -fno-exceptions -fno-rtti -fno-pic -fno-asynchronous-unwind-tables
  -fno-stack-protector -fno-threadsafe-statics -nostdlib
  # Loops must stay loops: the run-time's own memset is one.
  -fno-tree-loop-distribute-patterns
  -ffunction-sections -fdata-sections
  -Wall -Wextra)

# Compiles each source into <objdir>, with <root> (the sources, or a view of
# them) and the generated fonts (gfx/) on the include path before
# <includes>; the object paths go to <out_var>.
function(_kuvo_dos_objects out_var objdir root includes)
  set(objects)
  set(include_flags -I${root} -I${KUVO_GFX_INCLUDE_DIR})
  foreach(dir ${includes})
    list(APPEND include_flags -I${dir})
  endforeach()
  foreach(src ${ARGN})
    get_filename_component(src ${src} ABSOLUTE)
    file(RELATIVE_PATH rel ${CMAKE_SOURCE_DIR} ${src})
    set(obj ${objdir}/${rel}.o)
    get_filename_component(obj_dir ${obj} DIRECTORY)
    add_custom_command(
      OUTPUT ${obj}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${obj_dir}
      COMMAND ${KUVO_DOS_CXX} ${KUVO_DOS_FLAGS} ${include_flags} -MD -MF ${obj}.d -c ${src} -o ${obj}
      DEPENDS ${src} gfx_fonts
      DEPFILE ${obj}.d
      COMMENT "DOS: compiling ${rel}"
      VERBATIM)
    list(APPEND objects ${obj})
  endforeach()
  set(${out_var} ${objects} PARENT_SCOPE)
endfunction()

# The archive and start-up object are kept as properties of the target, for
# the programs defined in other directories.
function(kuvo_dos_runtime)
  if(NOT KUVO_DOS)
    return()
  endif()
  cmake_parse_arguments(PARSE_ARGV 0 arg "" "START" "SOURCES")
  set(archive ${KUVO_DOS_DIR}/obj/libdosrt.a)
  set(crt0 ${KUVO_DOS_DIR}/obj/crt0.o)
  _kuvo_dos_objects(objects ${KUVO_DOS_DIR}/obj/rt ${CMAKE_SOURCE_DIR} "" ${arg_SOURCES})
  add_custom_command(
    OUTPUT ${archive}
    COMMAND ${CMAKE_COMMAND} -E rm -f ${archive}
    COMMAND ${KUVO_DOS_AR} rcs ${archive} ${objects}
    DEPENDS ${objects}
    COMMENT "DOS: run-time archive"
    VERBATIM)
  get_filename_component(start ${arg_START} ABSOLUTE)
  add_custom_command(
    OUTPUT ${crt0}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${KUVO_DOS_DIR}/obj
    COMMAND ${KUVO_DOS_CXX} -m16 -march=i386 -c ${start} -o ${crt0}
    DEPENDS ${start}
    COMMENT "DOS: start-up"
    VERBATIM)
  add_custom_target(kuvo_dos_runtime DEPENDS ${archive} ${crt0})
  set_target_properties(kuvo_dos_runtime PROPERTIES KUVO_ARCHIVE ${archive} KUVO_START ${crt0})
endfunction()

function(kuvo_dos_com name)
  if(NOT KUVO_DOS)
    return()
  endif()
  cmake_parse_arguments(PARSE_ARGV 1 arg "INSTALL" "STACK;VIEW" "SOURCES;INCLUDES")
  if(NOT arg_SOURCES)
    message(FATAL_ERROR "kuvo_dos_com(${name}): no SOURCES")
  endif()
  if(NOT arg_STACK)
    set(arg_STACK 8192)
  endif()
  get_target_property(archive kuvo_dos_runtime KUVO_ARCHIVE)
  get_target_property(crt0 kuvo_dos_runtime KUVO_START)
  if(NOT arg_VIEW)
    set(arg_VIEW ${CMAKE_SOURCE_DIR})
  endif()
  _kuvo_dos_objects(objects ${KUVO_DOS_DIR}/obj/${name} ${arg_VIEW} "${arg_INCLUDES}" ${arg_SOURCES})
  set(com ${KUVO_DOS_DIR}/${name}.COM)
  set(elf ${KUVO_DOS_DIR}/obj/${name}.elf)
  set(map ${KUVO_DOS_DIR}/obj/${name}.map)
  set(script ${KUVO_DOS_RUNTIME_DIR}/com.ld)
  set(check ${KUVO_DOS_RUNTIME_DIR}/check_com.py)
  # --emit-relocs keeps the relocations in the image for the check.
  add_custom_command(
    OUTPUT ${com}
    COMMAND ${CMAKE_COMMAND} -E rm -f ${com}
    COMMAND ${KUVO_DOS_LD} -m elf_i386 -T ${script} --gc-sections --emit-relocs --no-warn-rwx-segments
            -Map=${map} -o ${elf} ${crt0} ${objects} ${archive}
    COMMAND ${KUVO_DOS_OBJCOPY} -O binary ${elf} ${com}.tmp
    COMMAND ${Python3_EXECUTABLE} ${check} ${elf} ${com}.tmp
    COMMAND ${CMAKE_COMMAND} -E rename ${com}.tmp ${com}
    COMMAND ${CMAKE_COMMAND} -DCOM=${com} -DMAP=${map} -DSTACK=${arg_STACK}
            -P ${KUVO_DOS_RUNTIME_DIR}/com_size.cmake
    DEPENDS ${crt0} ${objects} ${archive} ${script} ${check} ${KUVO_DOS_RUNTIME_DIR}/com_size.cmake
    BYPRODUCTS ${elf}
    COMMENT "DOS: linking ${name}.COM"
    VERBATIM)
  add_custom_target(dos_${name} ALL DEPENDS ${com})
  add_dependencies(dos_${name} kuvo_dos_runtime)
  # For a test that links the same objects another way.
  set_target_properties(dos_${name} PROPERTIES KUVO_OBJECTS "${crt0};${objects};${archive}")
  if(arg_INSTALL)
    install(FILES ${com} DESTINATION ${CMAKE_INSTALL_DATADIR}/kuvo/dos)
  endif()
endfunction()
