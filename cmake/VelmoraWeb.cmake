# The browser build (emscripten, WebGL 2): what the platform takes from the
# system elsewhere is compiled here from its own source for WebAssembly.
#   FreeType  its own CMake build, without the optional libraries;
#   pixman    its C sources as its Makefile.sources lists them (regions only
#             are used; no SIMD paths, no thread-local storage: one thread);
#   GLU       compiled by gl/ as in every build over the GL layer.
# The sources are Debian's (scripts/fetch_source.sh), in
# VELMORA_WEB_SOURCES/<package>. EGL and WebGL come with emscripten itself.
if(NOT VELMORA_GL STREQUAL "es3")
  message(FATAL_ERROR "The browser build draws over the GL layer: configure with -DVELMORA_GL=es3")
endif()
set(VELMORA_WEB_SOURCES "${PROJECT_BINARY_DIR}/web-sources" CACHE PATH
    "Folder holding FreeType's and pixman's source (freetype/, pixman/)")
foreach(package freetype pixman)
  if(NOT EXISTS "${VELMORA_WEB_SOURCES}/${package}/.fetched")
    execute_process(COMMAND ${PROJECT_SOURCE_DIR}/scripts/fetch_source.sh ${package}
                            "${VELMORA_WEB_SOURCES}/${package}" RESULT_VARIABLE fetched)
    if(NOT fetched EQUAL 0)
      message(FATAL_ERROR "The browser build needs ${package}'s source in "
                          "${VELMORA_WEB_SOURCES}/${package}")
    endif()
  endif()
endforeach()

# FreeType: the outline fonts' glyphs.
foreach(optional ZLIB BZIP2 PNG HARFBUZZ BROTLI)
  set(FT_DISABLE_${optional} ON CACHE BOOL "" FORCE)
endforeach()
set(VLMR_SHARED_BEFORE ${BUILD_SHARED_LIBS})
set(BUILD_SHARED_LIBS OFF)
add_subdirectory(${VELMORA_WEB_SOURCES}/freetype ${PROJECT_BINARY_DIR}/freetype EXCLUDE_FROM_ALL)
set(BUILD_SHARED_LIBS ${VLMR_SHARED_BEFORE})
set_target_properties(freetype PROPERTIES UNITY_BUILD OFF)
target_compile_options(freetype PRIVATE -w)
add_library(PkgConfig::FREETYPE ALIAS freetype)

# pixman: the windows' regions.
set(VLMR_PIXMAN_DIR ${VELMORA_WEB_SOURCES}/pixman/pixman)
file(READ ${VLMR_PIXMAN_DIR}/Makefile.sources VLMR_PIXMAN_LIST)
string(REGEX MATCH "libpixman_sources =[^$]*" VLMR_PIXMAN_LIST "${VLMR_PIXMAN_LIST}")
string(REGEX MATCHALL "pixman[-a-z0-9]*\\.c" VLMR_PIXMAN_FILES "${VLMR_PIXMAN_LIST}")
list(TRANSFORM VLMR_PIXMAN_FILES PREPEND ${VLMR_PIXMAN_DIR}/)
file(STRINGS ${VELMORA_WEB_SOURCES}/pixman/meson.build VLMR_PIXMAN_VERSION
     REGEX "^  version : '[0-9.]+'")
string(REGEX MATCH "([0-9]+)\\.([0-9]+)\\.([0-9]+)" VLMR_PIXMAN_VERSION "${VLMR_PIXMAN_VERSION}")
set(PIXMAN_VERSION_MAJOR ${CMAKE_MATCH_1})
set(PIXMAN_VERSION_MINOR ${CMAKE_MATCH_2})
set(PIXMAN_VERSION_MICRO ${CMAKE_MATCH_3})
configure_file(${VLMR_PIXMAN_DIR}/pixman-version.h.in
               ${PROJECT_BINARY_DIR}/pixman-include/pixman-version.h @ONLY)
add_library(vlmr_pixman STATIC ${VLMR_PIXMAN_FILES})
set_target_properties(vlmr_pixman PROPERTIES UNITY_BUILD OFF)
target_include_directories(vlmr_pixman PUBLIC ${VLMR_PIXMAN_DIR} ${PROJECT_BINARY_DIR}/pixman-include)
target_compile_definitions(vlmr_pixman PRIVATE PACKAGE="pixman" PIXMAN_NO_TLS HAVE_BUILTIN_CLZ)
target_compile_options(vlmr_pixman PRIVATE -w)
add_library(PkgConfig::PIXMAN ALIAS vlmr_pixman)

# EGL (which the GL layer looks its WebGL entry points up through) is part of
# emscripten's own library.
add_library(OpenGL::EGL INTERFACE IMPORTED)

# A tool the build runs (the texture painters) is built for this machine,
# not for the browser: vlmr_host_tool(NAME SOURCE...) compiles it with the
# host's C++ compiler while configuring (again whenever a source changes) and
# makes NAME an imported executable for the build's commands to run.
find_program(VLMR_HOST_CXX NAMES c++ g++ clang++ NO_CMAKE_FIND_ROOT_PATH REQUIRED)
function(vlmr_host_tool name)
  set(program ${PROJECT_BINARY_DIR}/host-tools/${name})
  list(TRANSFORM ARGN PREPEND ${CMAKE_CURRENT_SOURCE_DIR}/)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${ARGN})
  file(MAKE_DIRECTORY ${PROJECT_BINARY_DIR}/host-tools)
  execute_process(COMMAND ${VLMR_HOST_CXX} -std=c++20 -O2 ${ARGN} -o ${program}
                  RESULT_VARIABLE built)
  if(NOT built EQUAL 0)
    message(FATAL_ERROR "Cannot build ${name} for this machine with ${VLMR_HOST_CXX}")
  endif()
  add_executable(${name} IMPORTED GLOBAL)
  set_target_properties(${name} PROPERTIES IMPORTED_LOCATION ${program})
endfunction()

# The files each program loads are packed with its page (NAME.data), where it
# finds them in its working folder, as beside its executable elsewhere. Set
# once every program's target exists.
function(vlmr_web_pack_files)
  set(textures nubi.bmp pietre.bmp floor09.bmp)
  list(TRANSFORM textures PREPEND ${PROJECT_BINARY_DIR}/programs/)
  set(buttons)
  foreach(name COLORE FORMA)
    foreach(look N H P)
      list(APPEND buttons ${PROJECT_BINARY_DIR}/examples/${name}${look}.BMP)
    endforeach()
  endforeach()
  foreach(program mirrorwell boxshot spherezone buttons_example)
    if(NOT TARGET ${program})
      continue()
    endif()
    set(files ${textures})
    if(program STREQUAL "buttons_example")
      set(files ${buttons})
    endif()
    foreach(file ${files})
      get_filename_component(leaf ${file} NAME)
      target_link_options(${program} PRIVATE "SHELL:--preload-file ${file}@/${leaf}")
    endforeach()
    set_property(TARGET ${program} APPEND PROPERTY LINK_DEPENDS ${files})
  endforeach()
endfunction()
cmake_language(DEFER DIRECTORY ${PROJECT_SOURCE_DIR} CALL vlmr_web_pack_files)

# The bundled font, packed with every page (see platform/web/web_font_face.cpp).
find_file(VLMR_WEB_FONT DejaVuSans-Bold.ttf PATHS /usr/share/fonts/truetype/dejavu
          NO_CMAKE_FIND_ROOT_PATH REQUIRED)

# velmora_web_page(TARGET [FILES file...]): makes TARGET (a program on
# Velmora) a page: TARGET.html beside TARGET.js, with the page's script and
# style, and FILES packed with it into its working folder (the textures and
# bitmaps it loads by their bare names).
function(velmora_web_page target)
  cmake_parse_arguments(PARSE_ARGV 1 ARG "" "" "FILES")
  foreach(file ${ARG_FILES})
    get_filename_component(path ${file} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
    get_filename_component(leaf ${file} NAME)
    target_link_options(${target} PRIVATE "SHELL:--preload-file ${path}@/${leaf}")
    set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${path})
  endforeach()
  set(page_dir ${VLMR_WEB_PAGE_DIR})
  get_target_property(out ${target} RUNTIME_OUTPUT_DIRECTORY)
  if(NOT out)
    set(out ${CMAKE_CURRENT_BINARY_DIR})
  endif()
  file(READ ${page_dir}/program.html page)
  string(REPLACE "@NAME@" ${target} page "${page}")
  string(REPLACE "@PROGRAM@" ${target} page "${page}")
  string(REPLACE "<a href=\"index.html\">Velmora</a> / " "" page "${page}")
  file(WRITE ${out}/${target}.html "${page}")
  file(COPY ${page_dir}/velmora-page.js ${page_dir}/velmora.css DESTINATION ${out})
endfunction()
set(VLMR_WEB_PAGE_DIR ${CMAKE_CURRENT_LIST_DIR}/../platform/web/page CACHE INTERNAL "")
