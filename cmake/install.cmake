# cmake --install: the real executable sits beside its data in lib/varnel (the
# game finds its program folder from the executable's own path), bin/varnel is a
# link to it, and the desktop entry, icon, AppStream metainfo and manual page go
# under share. The Debian package varnel (cmake/package.cmake) installs the same files
# as the component "varnel", in the places of a Debian game: lib/games/varnel and
# games/varnel; that component, like the input library's two (cmake/install_inputlib.cmake),
# is left out of a plain cmake --install.
set(VARNEL_WAVES "仮.wav" shot.wav cshot.wav cc.wav item.wav bgm.wav boss1.wav)
set(VARNEL_DEBIAN_DIR ${PROJECT_SOURCE_DIR}/data/debian)

# A file as installed compressed (manual pages, the changelog): without a time stamp, so
# that builds repeat, made by every build. OUT names the compressed file.
function(varnel_gzip source out)
  get_filename_component(name ${source} NAME)
  set(gz ${CMAKE_BINARY_DIR}/install-files/${name}.gz)
  add_custom_command(OUTPUT ${gz} COMMAND gzip -n -9 -c ${source} > ${gz} DEPENDS ${source} VERBATIM)
  string(MAKE_C_IDENTIFIER ${name} id)
  add_custom_target(install_file_${id} ALL DEPENDS ${gz})
  set(${out} ${gz} PARENT_SCOPE)
endfunction()
varnel_gzip(${VARNEL_DEBIAN_DIR}/varnel.6 varnel_manpage)
varnel_gzip(${VARNEL_DEBIAN_DIR}/changelog varnel_changelog)

# One layout: the program folder in LIBDIR, the link in BINDIR, the rest under share;
# the remaining arguments go to every rule (the component and whether a full install takes it).
function(varnel_install_layout libdir bindir)
  install(TARGETS Varnel RUNTIME DESTINATION ${libdir} ${ARGN})
  install(DIRECTORY ${VARNEL_PROGRAM_DIR}/data DESTINATION ${libdir} ${ARGN})
  foreach(w ${VARNEL_WAVES})
    install(FILES ${VARNEL_PROGRAM_DIR}/${w} DESTINATION ${libdir} ${ARGN})
  endforeach()
  # The link is made in the build tree and installed as a link, so that the install
  # manifest lists it and an uninstall removes it.
  string(REPLACE "/" "_" tag ${bindir})
  set(link ${CMAKE_BINARY_DIR}/install-links/${tag}/varnel)
  file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/install-links/${tag})
  file(RELATIVE_PATH target /${bindir} /${libdir}/Varnel)
  file(CREATE_LINK ${target} ${link} SYMBOLIC)
  install(FILES ${link} DESTINATION ${bindir} ${ARGN})
  install(FILES ${PROJECT_SOURCE_DIR}/data/varnel.desktop DESTINATION share/applications ${ARGN})
  install(FILES ${CMAKE_BINARY_DIR}/assets/varnel.png DESTINATION share/icons/hicolor/64x64/apps ${ARGN})
  install(FILES ${VARNEL_DEBIAN_DIR}/org.orvindel.varnel.metainfo.xml DESTINATION share/metainfo ${ARGN})
  install(FILES ${varnel_manpage} DESTINATION share/man/man6 ${ARGN})
endfunction()

varnel_install_layout(lib/varnel bin)
if(TARGET BRASK_DLL)
  install(TARGETS BRASK_DLL LIBRARY DESTINATION lib/varnel)
endif()

varnel_install_layout(lib/games/varnel games COMPONENT varnel EXCLUDE_FROM_ALL)
install(FILES ${VARNEL_DEBIAN_DIR}/copyright ${varnel_changelog} DESTINATION share/doc/varnel
        COMPONENT varnel EXCLUDE_FROM_ALL)
