# SPDX-License-Identifier: GPL-3.0-or-later
# Plugins: the parts that pull in large libraries (the web engine, the camera, the animation
# encoders) are shared modules loaded when first used, so a start loads none of them. They go to
# <build>/plugins and are installed in <libdir>/goopix; PluginLoader looks for them there.
include(GNUInstallDirs)

set(GOOPIX_PLUGIN_BUILD_DIR ${PROJECT_BINARY_DIR}/plugins)
set(GOOPIX_PLUGIN_INSTALL_DIR ${CMAKE_INSTALL_LIBDIR}/goopix)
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
