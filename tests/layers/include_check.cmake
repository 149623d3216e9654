# One include under a target's include directories (cmake -P): HEADER must be
# found when EXPECT is "found", and be missing when EXPECT is "missing".
#   -DCXX=<compiler> -DINCLUDES=<dir;...> -DHEADER=<path> -DEXPECT=found|missing
#   -DWORK=<dir> -DCASE=<a name of its own, for its source file>
string(MAKE_C_IDENTIFIER "${CASE}" name)
set(source ${WORK}/${name}.cpp)
file(WRITE ${source} "#include \"${HEADER}\"\n")
set(flags -std=c++20 -fsyntax-only)
foreach(dir ${INCLUDES})
  list(APPEND flags -I${dir})
endforeach()
execute_process(COMMAND ${CXX} ${flags} ${source} RESULT_VARIABLE status ERROR_VARIABLE errors)
if(EXPECT STREQUAL "found")
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${HEADER} should be seen here, but:\n${errors}")
  endif()
elseif(status EQUAL 0)
  message(FATAL_ERROR "${HEADER} is seen here; its layer must not see it")
elseif(NOT errors MATCHES "${HEADER}: No such file")
  message(FATAL_ERROR "${HEADER} did not compile, not for want of the file:\n${errors}")
endif()
