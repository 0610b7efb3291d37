# cpack -G DEB (run in the build tree) makes varnel_VERSION_ARCH.deb from the
# install component "debian" (cmake/install.cmake): the game as Debian places a
# game, its Depends worked out by dpkg-shlibdeps from the executable.
set(CPACK_PACKAGE_NAME varnel)
set(CPACK_PACKAGE_VENDOR Orvindel)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "vertically scrolling shoot-'em-up for one player")
set(CPACK_PACKAGE_DESCRIPTION
    "Pick a ship on the title menu, fly through a stage of enemy waves and their\n"
    "fire, grow your shot with power-up items, charge a heavy shot, graze enemy\n"
    "bullets to fill a screen-high laser, and beat the boss at the end. The game\n"
    "runs full screen at 640 x 480 in 8 or 16 bits per pixel, or in a window, and\n"
    "reads the keyboard and one game pad.")
string(REPLACE ";" "" CPACK_PACKAGE_DESCRIPTION "${CPACK_PACKAGE_DESCRIPTION}")
set(CPACK_GENERATOR DEB)
set(CPACK_PROJECT_CONFIG_FILE ${PROJECT_SOURCE_DIR}/cmake/cpack_project.cmake)
set(CPACK_INSTALL_CMAKE_PROJECTS "${CMAKE_BINARY_DIR};Varnel;debian;/")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Orvindel <varnel@orvindel.example>")
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Not a library dependency, so dpkg-shlibdeps cannot see it: the text needs a font with
# the Japanese lettering of the start-up log.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-vlgothic | fonts-japanese-gothic")
# Files and folders as Debian wants them, whatever the build tree's umask was.
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
    WORLD_READ WORLD_EXECUTE)
include(CPack)
