# SPDX-License-Identifier: GPL-3.0-or-later
# Plugins: the parts that pull in large libraries (the web engine, the camera, the animation
# encoders) are shared modules loaded when first used, so a start loads none of them. They go to
# <build>/plugins and are installed in the program's private folder, <libdir>/<triplet>/goopix on a
# multiarch system; PluginLoader looks for them there. Outside the linker's folders, so no
# ldconfig is needed for them.
include(GNUInstallDirs)

set(GOOPIX_PLUGIN_BUILD_DIR ${PROJECT_BINARY_DIR}/plugins)
set(goopix_plugin_libdir ${CMAKE_INSTALL_LIBDIR})
if(CMAKE_LIBRARY_ARCHITECTURE AND NOT CMAKE_INSTALL_LIBDIR MATCHES "${CMAKE_LIBRARY_ARCHITECTURE}$")
  # GNUInstallDirs gives the multiarch folder for /usr only; the .deb installs to /usr whatever the
  # build's own prefix, so the folder is the same for both.
  set(goopix_plugin_libdir ${CMAKE_INSTALL_LIBDIR}/${CMAKE_LIBRARY_ARCHITECTURE})
endif()
set(GOOPIX_PLUGIN_INSTALL_DIR ${goopix_plugin_libdir}/goopix CACHE STRING
  "Where the plugins are installed, relative to the prefix")
file(RELATIVE_PATH GOOPIX_PLUGIN_DIR_FROM_BINARY
  ${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR} ${CMAKE_INSTALL_PREFIX}/${GOOPIX_PLUGIN_INSTALL_DIR})

# Every program that may load a plugin depends on this, so the plugins are built with it.
add_custom_target(goopix_plugins)

# goopix_add_plugin(<target> <level> SOURCES <files...>) builds one plugin: a Qt plugin whose
# file is <target>.so.
function(goopix_add_plugin target level)
  cmake_parse_arguments(ARG "" "" "SOURCES" ${ARGN})
  add_library(${target} MODULE ${ARG_SOURCES})
  goopix_layer(${target} ${level})
  target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR})
  set_target_properties(${target} PROPERTIES PREFIX "" LIBRARY_OUTPUT_DIRECTORY ${GOOPIX_PLUGIN_BUILD_DIR})
  # A symbol left unresolved would only show when the plugin is loaded; the link says so now.
  # The sanitizers' runtime lives in the program, so those builds leave the check out.
  if(NOT GOOPIX_SANITIZE AND NOT GOOPIX_FUZZ)
    target_link_options(${target} PRIVATE -Wl,--no-undefined -Wl,--as-needed)
  endif()
  install(TARGETS ${target} LIBRARY DESTINATION ${GOOPIX_PLUGIN_INSTALL_DIR})
  add_dependencies(goopix_plugins ${target})
endfunction()
