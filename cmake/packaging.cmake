# Packages made by `cpack` in a build folder, from that build's install rules:
#   Linux   - Debian packages: libvelmoraN (the shared libraries, N the soname's
#             major version) and libvelmora-dev (headers, static libraries, the
#             CMake package and the pkg-config files).
#   Windows - one zip: headers, DLLs and import libraries, static libraries, the
#             CMake package, the three programs and the examples (programs
#             and sources) with their bitmaps, and a README.txt on running
#             and linking.
# A package is made from a shared build. VELMORA_PACKAGE_STATIC_BUILD names a
# static build of the same sources (configured with
# -DVELMORA_PKGCONFIG_NAME=velmora-static) whose libraries go in beside the
# shared ones.
set(VELMORA_PACKAGE_STATIC_BUILD "" CACHE PATH
    "A static build of Velmora whose libraries the packages hold too")
set(VELMORA_PACKAGE_MAINTAINER "Velmora developers <velmora@users.noreply.github.com>"
    CACHE STRING "The packages' maintainer")

set(VLMR_PACKAGING_DIR ${CMAKE_CURRENT_LIST_DIR}/packaging)

# Windows: the programs and the example run from bin/, beside the DLLs, and
# read their bitmaps from the current directory.
if(WIN32 AND VELMORA_INSTALL AND VELMORA_BUILD_PROGRAMS AND BUILD_SHARED_LIBS)
  # (The examples install themselves: examples/CMakeLists.txt.)
  install(TARGETS mirrorwell boxshot spherezone
          RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT Programs)
  install(DIRECTORY ${PROJECT_BINARY_DIR}/programs/ DESTINATION ${CMAKE_INSTALL_BINDIR}
          COMPONENT Programs FILES_MATCHING PATTERN "*.bmp" PATTERN "*.BMP"
          PATTERN CMakeFiles EXCLUDE)
  install(FILES docs/cheatsheet.md DESTINATION doc COMPONENT Programs)
  install(DIRECTORY docs/screenshots DESTINATION doc COMPONENT Programs)
  configure_file(${VLMR_PACKAGING_DIR}/README-windows.txt.in
                 ${PROJECT_BINARY_DIR}/packaging/README.txt @ONLY NEWLINE_STYLE CRLF)
  install(FILES ${PROJECT_BINARY_DIR}/packaging/README.txt CHANGELOG.md DESTINATION .
          COMPONENT Programs)
endif()

set(CPACK_PACKAGE_NAME velmora)
set(CPACK_PACKAGE_VENDOR "Velmora developers")
set(CPACK_PACKAGE_CONTACT "${VELMORA_PACKAGE_MAINTAINER}")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(VLMR_SUMMARY "small real-time 3D graphics library in the immediate-mode OpenGL style")
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_CMAKE_PROJECTS "${PROJECT_BINARY_DIR};Velmora;ALL;/")
if(VELMORA_PACKAGE_STATIC_BUILD)
  list(APPEND CPACK_INSTALL_CMAKE_PROJECTS "${VELMORA_PACKAGE_STATIC_BUILD};Velmora;ALL;/")
endif()

if(WIN32)
  set(CPACK_GENERATOR ZIP)
  set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Velmora, a ${VLMR_SUMMARY}")
  set(CPACK_PACKAGE_FILE_NAME velmora-${PROJECT_VERSION}-win64)
  set(CPACK_ARCHIVE_COMPONENT_INSTALL OFF)
else()
  set(CPACK_GENERATOR DEB)
  set(CPACK_DEB_COMPONENT_INSTALL ON)
  set(CPACK_COMPONENTS_ALL Runtime Development)
  set(VLMR_DEB_RUNTIME libvelmora${PROJECT_VERSION_MAJOR})
  set(VLMR_DEB_DEV libvelmora-dev)
  set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
  set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
  set(CPACK_DEBIAN_RUNTIME_PACKAGE_NAME ${VLMR_DEB_RUNTIME})
  set(CPACK_DEBIAN_RUNTIME_PACKAGE_SECTION libs)
  # Depends from the libraries libvelmora.so links (dpkg-shlibdeps); a shlibs
  # file and the ldconfig trigger for the packages built on it.
  set(CPACK_DEBIAN_RUNTIME_PACKAGE_SHLIBDEPS ON)
  set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS ON)
  set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS_POLICY ">=")
  # Each package's description: its own synopsis line, then the text
  # (CPack indents it as Debian wants; an empty line separates paragraphs).
  set(VLMR_DEB_ABOUT "Velmora gives a program one window with an OpenGL context, input polled
from global tables, a mouse-orbit camera, render states and lights, BMP
textures, primitives, extruded outline-font text, a rippling water surface,
stencil masking and bitmap-shaped image buttons, with a collision unit.")
  set(CPACK_COMPONENT_RUNTIME_DESCRIPTION "${VLMR_SUMMARY}
${VLMR_DEB_ABOUT}

This package holds the shared libraries.")
  # ldconfig runs through its trigger when the libraries come or go.
  set(CPACK_DEBIAN_RUNTIME_PACKAGE_CONTROL_EXTRA ${VLMR_PACKAGING_DIR}/triggers)
  set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_NAME ${VLMR_DEB_DEV})
  set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_SECTION libdevel)
  # The headers include OpenGL's and GLU's; a static link needs the platform
  # layer's libraries (pkg-config --static velmora-static resolves them).
  set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_DEPENDS
      "${VLMR_DEB_RUNTIME} (= ${PROJECT_VERSION}), libgl-dev, libglu1-mesa-dev, libegl-dev, \
libx11-dev, libxext-dev, libfreetype-dev, libfontconfig-dev, libpixman-1-dev, libpng-dev, \
libwayland-dev, libxkbcommon-dev")
  set(CPACK_COMPONENT_DEVELOPMENT_DESCRIPTION "Velmora 3D graphics library - development files
${VLMR_DEB_ABOUT}

This package holds the headers, the static libraries, the CMake package
(find_package(Velmora)) and the pkg-config files velmora and velmora-static.")

  # Each package's copyright and changelog, where Debian looks for them.
  configure_file(${VLMR_PACKAGING_DIR}/changelog.in ${PROJECT_BINARY_DIR}/packaging/changelog @ONLY)
  # gzip -n: no time stamp, so the same sources make the same package.
  find_program(VLMR_GZIP gzip REQUIRED)
  execute_process(COMMAND ${VLMR_GZIP} -9nc ${PROJECT_BINARY_DIR}/packaging/changelog
                  OUTPUT_FILE ${PROJECT_BINARY_DIR}/packaging/changelog.gz COMMAND_ERROR_IS_FATAL ANY)
  foreach(component IN ITEMS Runtime Development)
    if(component STREQUAL Runtime)
      set(package ${VLMR_DEB_RUNTIME})
    else()
      set(package ${VLMR_DEB_DEV})
    endif()
    install(FILES ${VLMR_PACKAGING_DIR}/copyright ${PROJECT_BINARY_DIR}/packaging/changelog.gz
            DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/${package} COMPONENT ${component})
  endforeach()
endif()

include(CPack)
