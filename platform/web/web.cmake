# The platform in the browser (emscripten): the core with the web backend in
# place of the X11 and headless ones, a bundled font in place of fontconfig's
# choice, and the driver with stb's PNG reader and writer. Included by
# platform/CMakeLists.txt, whose lists it takes.
list(REMOVE_ITEM VLMR_CORE_SOURCES core/backend.cpp core/opengl32/font_face.cpp)
list(REMOVE_ITEM VLMR_DRIVER_SOURCES driver/pictures/png_write_libpng.cpp
  driver/pictures/png_read_libpng.cpp driver/hooks/core/shown_pixels_core.cpp)
add_library(velmora_platform STATIC ${VLMR_CORE_SOURCES} ${VLMR_DRIVER_SOURCES}
  ${VLMR_CORE_LATE_SOURCES}
  web/web_backend_choice.cpp
  web/web_backend.cpp
  web/web_keymap.cpp
  web/web_font_face.cpp
  driver/hooks/web/shown_pixels_web.cpp
  driver/pictures/png_write_stb.cpp
  driver/pictures/png_read_stb.cpp)
add_library(Velmora::platform ALIAS velmora_platform)
vlmr_warnings(velmora_platform)
target_compile_definitions(velmora_platform PRIVATE VLMR_GL_ES3)
find_path(VLMR_STB_DIR stb_image_write.h PATHS /usr/include/stb NO_CMAKE_FIND_ROOT_PATH REQUIRED)
target_include_directories(velmora_platform SYSTEM PRIVATE ${VLMR_STB_DIR})
target_include_directories(velmora_platform
  PUBLIC $<BUILD_INTERFACE:${CMAKE_CURRENT_SOURCE_DIR}/include>
  PRIVATE web)
target_link_libraries(velmora_platform PRIVATE $<BUILD_INTERFACE:velmora_platform_internals>)
target_link_libraries(velmora_platform PUBLIC ${VLMR_GL_LIBRARIES}
  PRIVATE PkgConfig::FREETYPE PkgConfig::PIXMAN)
# Every program of the page: the driver is kept by its anchor; WebGL 2 only;
# the program's own loop yields to the browser in the page's waits (ASYNCIFY,
# for the calls that wait); the page starts main once it has the settings.
set_property(TARGET velmora_platform APPEND PROPERTY INTERFACE_LINK_DEPENDS
             ${CMAKE_CURRENT_SOURCE_DIR}/web/web_page.js)
set(VLMR_WEB_ASYNC_IMPORTS vlmr_web_wait_frame vlmr_web_wait_event vlmr_web_message_box)
list(JOIN VLMR_WEB_ASYNC_IMPORTS "," VLMR_WEB_ASYNC_IMPORTS)
target_link_options(velmora_platform INTERFACE
  "LINKER:--undefined=vlmr_driver_link_anchor"
  "--js-library=${CMAKE_CURRENT_SOURCE_DIR}/web/web_page.js"
  "SHELL:-s MIN_WEBGL_VERSION=2" "SHELL:-s MAX_WEBGL_VERSION=2"
  "SHELL:-s ASYNCIFY=1" "SHELL:-s ASYNCIFY_IMPORTS=[${VLMR_WEB_ASYNC_IMPORTS}]"
  "SHELL:-s EXIT_RUNTIME=1" "SHELL:-s ALLOW_MEMORY_GROWTH=1" "SHELL:-s INVOKE_RUN=0"
  "SHELL:-s EXPORTED_RUNTIME_METHODS=[ENV,FS,callMain]"
  "SHELL:-s ENVIRONMENT=web"
  # Static data from 64 KiB up, as on Windows: the first 64 KiB of addresses
  # are what Win32 takes for atoms in place of names (a class name, a
  # resource), and a string there would be read as one.
  "SHELL:-s GLOBAL_BASE=65536"
  "SHELL:--preload-file ${VLMR_WEB_FONT}@/velmora/fonts/DejaVuSans-Bold.ttf")
