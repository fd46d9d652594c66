# The sanitizer build (VELMORA_SANITIZE): every executable the project builds,
# tests and programs alike, also links keep_gl_libraries.cpp, which keeps
# Mesa's libraries loaded until exit so that LeakSanitizer still scans them
# and names their frames (tests/sanitizers/lsan.supp suppresses by those names).
# Executables are found once the whole tree has been read, wherever they are.
add_library(vlmr_keep_gl_libraries OBJECT ${CMAKE_CURRENT_LIST_DIR}/keep_gl_libraries.cpp)
vlmr_warnings(vlmr_keep_gl_libraries)

function(vlmr_keep_gl_libraries_in dir)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(target ${targets})
    get_target_property(type ${target} TYPE)
    if(type STREQUAL "EXECUTABLE")
      target_sources(${target} PRIVATE $<TARGET_OBJECTS:vlmr_keep_gl_libraries>)
      target_link_libraries(${target} PRIVATE ${CMAKE_DL_LIBS})
    endif()
  endforeach()
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(subdir ${subdirs})
    vlmr_keep_gl_libraries_in(${subdir})
  endforeach()
endfunction()

function(vlmr_keep_gl_libraries_everywhere)
  vlmr_keep_gl_libraries_in(${PROJECT_SOURCE_DIR})
endfunction()
cmake_language(DEFER DIRECTORY ${PROJECT_SOURCE_DIR} CALL vlmr_keep_gl_libraries_everywhere)
