# velmora_add_visual_test: adds a CTest test that replays a recorded script
# on a Velmora program, headless, and holds its frames against the reference
# pictures the script's `expect` lines name (beside the script).
#
#   velmora_add_visual_test(NAME <target> SCRIPT <file>
#                           [TARGET <target>] [SCREEN <W>x<H>]
#                           [WORKING_DIRECTORY <dir>] [TIMEOUT <seconds>])
#
# NAME is the test's name and, without TARGET, the program's executable
# target. The program runs in the folder of the CMakeLists.txt that adds the
# test, as when it is started from the project's folder, unless
# WORKING_DIRECTORY names another (a relative one is taken from that same
# folder): there it finds the files it loads by relative names. SCREEN is the
# headless virtual screen (default 1024x768). Under the script the program's
# clock counts frames, so the replay draws the same frames on any machine. The
# test fails when a check fails (exit code 5; the output names the pictures
# left beside the reference, which a passing check or an update removes).
#
# In a cross build for Windows the program runs through
# CMAKE_CROSSCOMPILING_EMULATOR (Wine), as every test of a target does, with
# the folders of the Velmora DLLs it links on WINEPATH; on Windows itself
# they go on PATH.
#
# To write or rewrite the references, run the test with the update switch:
#   VELMORA_UPDATE_REFERENCES=1 ctest -R <name>
function(velmora_add_visual_test)
  cmake_parse_arguments(PARSE_ARGV 0 ARG "" "NAME;TARGET;SCRIPT;SCREEN;WORKING_DIRECTORY;TIMEOUT"
                        "")
  if(ARG_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "velmora_add_visual_test: unknown arguments ${ARG_UNPARSED_ARGUMENTS}")
  endif()
  if(NOT ARG_NAME OR NOT ARG_SCRIPT)
    message(FATAL_ERROR "velmora_add_visual_test: NAME and SCRIPT are required")
  endif()
  if(NOT ARG_TARGET)
    set(ARG_TARGET ${ARG_NAME})
  endif()
  if(NOT TARGET ${ARG_TARGET})
    message(FATAL_ERROR "velmora_add_visual_test(${ARG_NAME}): ${ARG_TARGET} is not a target")
  endif()
  get_filename_component(script "${ARG_SCRIPT}" ABSOLUTE BASE_DIR "${CMAKE_CURRENT_SOURCE_DIR}")
  if(NOT EXISTS "${script}")
    message(FATAL_ERROR "velmora_add_visual_test(${ARG_NAME}): no script ${script}")
  endif()
  set(folder "${CMAKE_CURRENT_SOURCE_DIR}")
  if(ARG_WORKING_DIRECTORY)
    get_filename_component(folder "${ARG_WORKING_DIRECTORY}" ABSOLUTE
                           BASE_DIR "${CMAKE_CURRENT_SOURCE_DIR}")
  endif()
  set(env "VELMORA_SCRIPT=${script}" "VELMORA_PLATFORM=headless" "VELMORA_MESSAGE_BOX=stderr")
  if(ARG_SCREEN)
    if(NOT ARG_SCREEN MATCHES "^[0-9]+x[0-9]+$")
      message(FATAL_ERROR "velmora_add_visual_test(${ARG_NAME}): SCREEN ${ARG_SCREEN} is not WxH")
    endif()
    list(APPEND env "VELMORA_SCREEN=${ARG_SCREEN}")
  endif()
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT 300)
  endif()
  add_test(NAME ${ARG_NAME} COMMAND ${ARG_TARGET} WORKING_DIRECTORY "${folder}")
  # The update switch passes through from the environment ctest runs in.
  set_tests_properties(${ARG_NAME} PROPERTIES ENVIRONMENT "${env}" TIMEOUT ${ARG_TIMEOUT}
                       LABELS visual)
  # Velmora's DLLs, where they are: the installed package's imported targets,
  # or a shared build's own. WINEPATH is a ;-separated list, as a CMake list is.
  if(WIN32)
    foreach(library Velmora::velmora Velmora::collision velmora vlmr_collision)
      if(TARGET ${library})
        get_target_property(type ${library} TYPE)
        if(type STREQUAL "SHARED_LIBRARY")
          if(CMAKE_CROSSCOMPILING)
            set(change "WINEPATH=cmake_list_append:$<TARGET_FILE_DIR:${library}>")
          else()
            set(change "PATH=path_list_prepend:$<TARGET_FILE_DIR:${library}>")
          endif()
          set_property(TEST ${ARG_NAME} APPEND PROPERTY ENVIRONMENT_MODIFICATION "${change}")
        endif()
      endif()
    endforeach()
  endif()
endfunction()
