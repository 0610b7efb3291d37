# The score board as the Debian package varnel-board installs it (cmake/package.cmake), in
# the install component of that name, which a plain cmake --install leaves out: the
# program and the headless harness its verifiers run, side by side in
# lib/games/varnel-board (the program finds the harness beside itself), the link
# games/varnel-board, its manual page varnel-board(6), and the systemd unit that runs its
# server as a user of its own. It verifies against the game's program folder, which the
# package varnel installs.
if(NOT TARGET varnel-board)
  return()
endif()
set(board_component COMPONENT varnel-board EXCLUDE_FROM_ALL)
install(TARGETS varnel-board varnel-sim RUNTIME DESTINATION lib/games/varnel-board ${board_component})
set(board_link ${CMAKE_BINARY_DIR}/install-links/board/varnel-board)
file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/install-links/board)
file(CREATE_LINK ../lib/games/varnel-board/varnel-board ${board_link} SYMBOLIC)
install(FILES ${board_link} DESTINATION games ${board_component})
varnel_gzip(${VARNEL_DEBIAN_DIR}/varnel-board.6 varnel_board_manpage)
install(FILES ${varnel_board_manpage} DESTINATION share/man/man6 ${board_component})
install(FILES ${VARNEL_DEBIAN_DIR}/varnel-board.service DESTINATION lib/systemd/system ${board_component})
install(FILES ${VARNEL_DEBIAN_DIR}/copyright-board DESTINATION share/doc/varnel-board RENAME copyright
        ${board_component})
install(FILES ${varnel_changelog} DESTINATION share/doc/varnel-board ${board_component})
install(FILES ${VARNEL_DEBIAN_DIR}/lintian-overrides-board DESTINATION share/lintian/overrides RENAME varnel-board
        ${board_component})
