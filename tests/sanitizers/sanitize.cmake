# The sanitizer build (VELMORA_SANITIZE): every executable the project builds,
# tests and programs alike, also links keep_gl_libraries.cpp, which keeps
# Mesa's libraries loaded until exit so that LeakSanitizer still scans them
# and names their frames (tests/sanitizers/lsan.supp suppresses by those names),
# and runtime_options.cpp, the AddressSanitizer options every run needs.
# Executables are found once the whole tree has been read, wherever they are.
# An executable that sets its own options (property VLMR_OWN_ASAN_OPTIONS) gets
# only the first.
add_library(vlmr_keep_gl_libraries OBJECT ${CMAKE_CURRENT_LIST_DIR}/keep_gl_libraries.cpp)
vlmr_warnings(vlmr_keep_gl_libraries)
add_library(vlmr_sanitizer_options OBJECT ${CMAKE_CURRENT_LIST_DIR}/runtime_options.cpp)
vlmr_warnings(vlmr_sanitizer_options)

function(vlmr_keep_gl_libraries_in dir)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(target ${targets})
    get_target_property(type ${target} TYPE)
    if(type STREQUAL "EXECUTABLE")
      target_sources(${target} PRIVATE $<TARGET_OBJECTS:vlmr_keep_gl_libraries>)
      get_target_property(own_options ${target} VLMR_OWN_ASAN_OPTIONS)
      if(NOT own_options)
        target_sources(${target} PRIVATE $<TARGET_OBJECTS:vlmr_sanitizer_options>)
      endif()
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
