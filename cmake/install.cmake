# cmake --install: the game's folder under the prefix, a launcher on the PATH, a desktop entry and an icon.
set(KEYHOP_INSTALL_GAME_DIR lib/keyhop CACHE STRING
    "Folder under the prefix that holds the program, its datafile and its levels")
set(KEYHOP_INSTALL_BIN_DIR bin CACHE STRING "Folder under the prefix for the launcher")
set(KEYHOP_ICON_SIZES 64 128)

# The launcher finds the game's folder from where it lies itself, so the installed tree can move.
file(RELATIVE_PATH KEYHOP_GAME_FROM_BIN /${KEYHOP_INSTALL_BIN_DIR} /${KEYHOP_INSTALL_GAME_DIR})
configure_file(${CMAKE_SOURCE_DIR}/packaging/keyhop.in ${CMAKE_BINARY_DIR}/packaging/keyhop @ONLY)

set(icon_outputs)
foreach(size ${KEYHOP_ICON_SIZES})
  set(icon ${CMAKE_BINARY_DIR}/packaging/icon-${size}.png)
  add_custom_command(OUTPUT ${icon}
                     COMMAND keyhop-icon ${GAME_DIR}/tolvi2.dat ${size} ${icon}
                     DEPENDS keyhop-icon ${GAME_DIR}/tolvi2.dat
                     COMMENT "Drawing the ${size} x ${size} icon from the player's picture"
                     VERBATIM)
  list(APPEND icon_outputs ${icon})
  install(FILES ${icon} DESTINATION share/icons/hicolor/${size}x${size}/apps RENAME keyhop.png)
endforeach()
add_custom_target(icons ALL DEPENDS ${icon_outputs})
add_dependencies(icons datafile)

install(TARGETS keyhop RUNTIME DESTINATION ${KEYHOP_INSTALL_GAME_DIR})
install(FILES ${GAME_DIR}/tolvi2.dat DESTINATION ${KEYHOP_INSTALL_GAME_DIR})
install(FILES ${GAME_DIR}/keyhop-sound.dat DESTINATION ${KEYHOP_INSTALL_GAME_DIR})
# Only the levels built from levels/: a level a designer saved beside the game is not shipped.
install(FILES ${KEYHOP_SHIPPED_LEVELS} DESTINATION ${KEYHOP_INSTALL_GAME_DIR})
# The shipped levels' winning replays and the waypoints they were found with, so that a replay of each
# level, and the manual pages' examples, work on an installed game.
install(DIRECTORY ${CMAKE_SOURCE_DIR}/levels/replays/ DESTINATION ${KEYHOP_INSTALL_GAME_DIR}/replays
        FILES_MATCHING PATTERN "*.rep" PATTERN "*.way")
install(PROGRAMS ${CMAKE_BINARY_DIR}/packaging/keyhop DESTINATION ${KEYHOP_INSTALL_BIN_DIR})
install(FILES ${CMAKE_SOURCE_DIR}/packaging/keyhop.desktop DESTINATION share/applications)
# The file types of levels and campaigns, so that a file manager opens them with keyhop.
install(FILES ${CMAKE_SOURCE_DIR}/packaging/keyhop-mime.xml DESTINATION share/mime/packages RENAME keyhop.xml)
# The level editor's extension and its tilesets, and the level tools on the PATH. The tools lie in the
# game's folder, where they find the datafile, and are started there by a small launcher each.
install(DIRECTORY ${CMAKE_BINARY_DIR}/tiled/ DESTINATION share/keyhop/tiled)
foreach(tool keyhop-level keyhop-replay keyhop-solve)
  install(TARGETS ${tool} RUNTIME DESTINATION ${KEYHOP_INSTALL_GAME_DIR})
  set(KEYHOP_TOOL ${tool})
  configure_file(${CMAKE_SOURCE_DIR}/packaging/keyhop-tool.in ${CMAKE_BINARY_DIR}/packaging/${tool} @ONLY)
  install(PROGRAMS ${CMAKE_BINARY_DIR}/packaging/${tool} DESTINATION ${KEYHOP_INSTALL_BIN_DIR})
endforeach()

# The software centres' metadata. The component's id is the project's domain reversed; it has none of its
# own yet, and keyhop.example stands in for it there. A homepage, and the screenshot on it, go into the
# metadata only when KEYHOP_HOME_URL names a site that exists: the validator fetches both, and takes a
# screenshot only from the web.
set(KEYHOP_HOME_DOMAIN keyhop.example CACHE STRING "The project's domain, reversed into the metadata's id")
set(KEYHOP_HOME_URL "" CACHE STRING "The project's web site, ending in /, when it has one")
set(KEYHOP_WEB_METADATA "")
if(KEYHOP_HOME_URL)
  string(CONCAT KEYHOP_WEB_METADATA
         "  <url type=\"homepage\">${KEYHOP_HOME_URL}</url>\n"
         "  <screenshots>\n"
         "    <screenshot type=\"default\">\n"
         "      <caption>The campaign's last level in play</caption>\n"
         "      <image>${KEYHOP_HOME_URL}docs/images/screenshot.png</image>\n"
         "    </screenshot>\n"
         "  </screenshots>\n")
endif()
string(REPLACE "." ";" home_parts ${KEYHOP_HOME_DOMAIN})
list(REVERSE home_parts)
list(JOIN home_parts "." KEYHOP_APP_ID)
set(KEYHOP_APP_ID ${KEYHOP_APP_ID}.keyhop)
configure_file(${CMAKE_SOURCE_DIR}/packaging/keyhop.metainfo.xml.in
               ${CMAKE_BINARY_DIR}/packaging/${KEYHOP_APP_ID}.metainfo.xml @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/packaging/${KEYHOP_APP_ID}.metainfo.xml DESTINATION share/metainfo)
# The metadata validates both ways: with the validator's network checks, which fetch every address it
# names, and without them. The validator is looked for only for the tests: the package's build, which
# has none, needs nothing beyond its Build-Depends.
if(KEYHOP_TESTS)
  find_program(APPSTREAMCLI appstreamcli)
endif()
if(KEYHOP_TESTS AND APPSTREAMCLI)
  foreach(way net no_net)
    set(flags "")
    if(way STREQUAL "no_net")
      set(flags --no-net)
    endif()
    add_test(NAME metainfo_validates_${way}
             COMMAND ${APPSTREAMCLI} validate ${flags} ${CMAKE_BINARY_DIR}/packaging/${KEYHOP_APP_ID}.metainfo.xml)
  endforeach()
endif()
