# cmake --install: the real executable sits beside its data in lib/varnel (the
# game finds its program folder from the executable's own path), bin/varnel is a
# link to it, and the desktop entry and icon go under share.
set(VARNEL_INSTALL_DIR lib/varnel)

install(TARGETS Varnel RUNTIME DESTINATION ${VARNEL_INSTALL_DIR})
install(DIRECTORY ${VARNEL_PROGRAM_DIR}/data DESTINATION ${VARNEL_INSTALL_DIR})
set(VARNEL_WAVES "仮.wav" shot.wav cshot.wav cc.wav item.wav bgm.wav boss1.wav)
foreach(w ${VARNEL_WAVES})
  install(FILES ${VARNEL_PROGRAM_DIR}/${w} DESTINATION ${VARNEL_INSTALL_DIR})
endforeach()
if(TARGET BRASK_DLL)
  install(TARGETS BRASK_DLL LIBRARY DESTINATION ${VARNEL_INSTALL_DIR})
endif()

# The link is made in the build tree and installed as a link, so that the install
# manifest lists it and an uninstall removes it.
set(varnel_link ${CMAKE_BINARY_DIR}/install-links/varnel)
file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/install-links)
file(CREATE_LINK ../${VARNEL_INSTALL_DIR}/Varnel ${varnel_link} SYMBOLIC)
install(FILES ${varnel_link} DESTINATION bin)

install(FILES ${PROJECT_SOURCE_DIR}/data/varnel.desktop DESTINATION share/applications)
install(FILES ${CMAKE_BINARY_DIR}/assets/varnel.png DESTINATION share/icons/hicolor/64x64/apps)
