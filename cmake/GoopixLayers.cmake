# SPDX-License-Identifier: GPL-3.0-or-later
# The layer table: every library of ours has a level, and may link only libraries of lower
# levels. goopix_layer() records a target's level; goopix_check_layers() refuses a link that
# climbs or stays on its level, and writes the table for the include check in the tests.
define_property(TARGET PROPERTY GOOPIX_LEVEL
  BRIEF_DOCS "Layer level of a Goopix library"
  FULL_DOCS "Lower levels never link or include higher ones.")

set_property(GLOBAL PROPERTY GOOPIX_LAYERED_TARGETS "")

function(goopix_layer target level)
  set_target_properties(${target} PROPERTIES GOOPIX_LEVEL ${level})
  file(RELATIVE_PATH folder ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
  set_target_properties(${target} PROPERTIES GOOPIX_FOLDER "${folder}")
  set_property(GLOBAL APPEND PROPERTY GOOPIX_LAYERED_TARGETS ${target})
endfunction()

function(goopix_check_layers)
  get_property(targets GLOBAL PROPERTY GOOPIX_LAYERED_TARGETS)
  set(table "# target\tlevel\tfolder\tlinks\n")
  foreach(target ${targets})
    get_target_property(level ${target} GOOPIX_LEVEL)
    get_target_property(folder ${target} GOOPIX_FOLDER)
    get_target_property(links ${target} LINK_LIBRARIES)
    if(NOT links)
      set(links "")
    endif()
    set(ours "")
    foreach(link ${links})
      if(TARGET ${link})
        get_target_property(other ${link} GOOPIX_LEVEL)
        if(other MATCHES "^[0-9]+$")
          if(NOT other LESS level)
            message(FATAL_ERROR "${target} (level ${level}) links ${link} (level ${other}): "
              "a library may link only lower levels")
          endif()
          list(APPEND ours ${link})
        elseif(link MATCHES "^goopix_")
          message(FATAL_ERROR "${target} links ${link}, which has no level in the layer table")
        endif()
      endif()
    endforeach()
    list(JOIN ours "," ours)
    string(APPEND table "${target}\t${level}\t${folder}\t${ours}\n")
  endforeach()
  file(WRITE ${PROJECT_BINARY_DIR}/goopix_layers.tsv "${table}")
endfunction()

# Code that reaches the main screen's controls includes the layout's generated header.
function(goopix_use_main_layout target)
  set_target_properties(${target} PROPERTIES
    AUTOUIC_SEARCH_PATHS ${PROJECT_SOURCE_DIR}/resources/ui
    AUTOUIC_OPTIONS "--connections;string")
endfunction()
