# The bundled library shown as drive D, made at build time into the build
# tree (scripts/make-samples.sh: public-domain tunes synthesised with sox and
# encoded with lame, and the test signals). The same sox and lame make the
# same bytes. KUVO_SAMPLES_DIR is where it lands; the build tree's programs
# take it as drive D, and the installation carries it.
find_program(KUVO_SOX sox REQUIRED DOC "sox, to synthesise the bundled samples")
find_program(KUVO_LAME lame REQUIRED DOC "lame, to encode the bundled samples")
find_package(Python3 REQUIRED COMPONENTS Interpreter)
set(KUVO_SAMPLES_DIR ${CMAKE_BINARY_DIR}/samples)
# The script writes the whole tree anew, README.TXT among it: a library
# removed by hand is made again.
add_custom_command(
  OUTPUT ${KUVO_SAMPLES_DIR}/README.TXT
  COMMAND ${CMAKE_SOURCE_DIR}/scripts/make-samples.sh ${KUVO_SAMPLES_DIR}
  DEPENDS ${CMAKE_SOURCE_DIR}/scripts/make-samples.sh ${CMAKE_SOURCE_DIR}/scripts/tunes.py
  COMMENT "Making the sample library (sox, lame)"
  VERBATIM)
add_custom_target(samples ALL DEPENDS ${KUVO_SAMPLES_DIR}/README.TXT)
