# Runs Doxygen on the reference's Doxyfile, for the `docs` target (cmake -P).
# Doxygen is looked for now, at build time, not when the tree was configured.
find_program(VELMORA_DOXYGEN doxygen)
if(NOT VELMORA_DOXYGEN)
  message(FATAL_ERROR "doxygen is not installed: install it (on Debian: "
                      "sudo apt-get install doxygen) and build the docs target again")
endif()
file(MAKE_DIRECTORY ${VELMORA_DOCS_OUT})
execute_process(
  COMMAND ${CMAKE_COMMAND} -E env VELMORA_DOCS_OUT=${VELMORA_DOCS_OUT}
          ${VELMORA_DOXYGEN} ${VELMORA_DOXYFILE}
  WORKING_DIRECTORY ${VELMORA_SOURCE_DIR}
  RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "doxygen failed (${result}): see its warnings above")
endif()
message(STATUS "The reference is in ${VELMORA_DOCS_OUT}/html/index.html")
