# The score board as the Debian package varnel-board installs it (cmake/package.cmake), in
# the install component of that name, which a plain cmake --install leaves out:
# /usr/games/varnel-board, its manual page varnel-board(6), and the systemd unit that runs
# its server as a user of its own. It verifies against the game's program folder, which
# the package varnel installs.
if(NOT TARGET varnel-board)
  return()
endif()
set(board_component COMPONENT varnel-board EXCLUDE_FROM_ALL)
install(TARGETS varnel-board RUNTIME DESTINATION games ${board_component})
varnel_gzip(${VARNEL_DEBIAN_DIR}/varnel-board.6 varnel_board_manpage)
install(FILES ${varnel_board_manpage} DESTINATION share/man/man6 ${board_component})
install(FILES ${VARNEL_DEBIAN_DIR}/varnel-board.service DESTINATION lib/systemd/system ${board_component})
install(FILES ${VARNEL_DEBIAN_DIR}/copyright-board DESTINATION share/doc/varnel-board RENAME copyright
        ${board_component})
install(FILES ${varnel_changelog} DESTINATION share/doc/varnel-board ${board_component})
