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

# The software centres' metadata. The project has no web address of its own yet: keyhop.example stands in
# for it, and the component's id is that address reversed.
set(KEYHOP_HOME_DOMAIN keyhop.example CACHE STRING "The project's web address, for the metadata")
set(KEYHOP_HOME_URL https://${KEYHOP_HOME_DOMAIN}/)
string(REPLACE "." ";" home_parts ${KEYHOP_HOME_DOMAIN})
list(REVERSE home_parts)
list(JOIN home_parts "." KEYHOP_APP_ID)
set(KEYHOP_APP_ID ${KEYHOP_APP_ID}.keyhop)
configure_file(${CMAKE_SOURCE_DIR}/packaging/keyhop.metainfo.xml.in
               ${CMAKE_BINARY_DIR}/packaging/${KEYHOP_APP_ID}.metainfo.xml @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/packaging/${KEYHOP_APP_ID}.metainfo.xml DESTINATION share/metainfo)
