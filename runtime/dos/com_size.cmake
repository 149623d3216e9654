# Run after linking a .COM: prints its size and fails the build, removing the
# image, when code + data + .bss + the stack reserve do not fit below the
# stack top the start-up sets (0xFFF0).
#   cmake -DCOM=<file> -DMAP=<ld map> -DSTACK=<bytes> -P com_size.cmake
get_filename_component(name ${COM} NAME)
file(SIZE ${COM} image)
file(STRINGS ${MAP} bss_line REGEX "__bss_end = ")
if(NOT bss_line MATCHES "0x([0-9a-fA-F]+)")
  file(REMOVE ${COM})
  message(FATAL_ERROR "${name}: no __bss_end in ${MAP}")
endif()
math(EXPR bss_end "0x${CMAKE_MATCH_1}")
set(stack_top 65520)
math(EXPR memory "${bss_end} - 256")
math(EXPR free "${stack_top} - ${bss_end}")
if(free LESS STACK)
  file(REMOVE ${COM})
  math(EXPR over "${STACK} - ${free}")
  message(FATAL_ERROR
    "${name} does not fit in a .COM: ${memory} bytes of code, data and .bss plus a ${STACK}-byte "
    "stack reserve exceed the 64 KB segment by ${over} bytes")
endif()
message(STATUS "${name}: ${image} bytes, ${memory} in memory with .bss, ${free} left for the stack (reserve ${STACK})")
