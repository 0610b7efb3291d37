# cpack -G DEB (run in the build tree) makes three packages, NAME_VERSION_ARCH.deb each,
# from the install components of the same names (cmake/install.cmake and
# cmake/install_inputlib.cmake), their Depends worked out by dpkg-shlibdeps:
#   varnel            the game as Debian places a game;
#   libbrask-dll1     the input library libBRASK_DLL.so.1 and its registrar brask-regsvr;
#   libbrask-dll-dev  what a program that uses the library builds against;
#   varnel-board      the score board's server and its systemd unit (cmake/install_board.cmake).
set(CPACK_PACKAGE_NAME varnel)
set(CPACK_PACKAGE_VENDOR Orvindel)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_GENERATOR DEB)
set(CPACK_PROJECT_CONFIG_FILE ${PROJECT_SOURCE_DIR}/cmake/cpack_project.cmake)
set(CPACK_PACKAGING_INSTALL_PREFIX ${VARNEL_PACKAGE_PREFIX})
set(CPACK_STRIP_FILES ON)
set(CPACK_PRE_BUILD_SCRIPTS ${PROJECT_SOURCE_DIR}/cmake/cpack_strip.cmake)  # and the sections dh_strip takes out
set(CPACK_VARNEL_OBJCOPY ${CMAKE_OBJCOPY})
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL varnel libbrask-dll1 libbrask-dll-dev)
if(TARGET varnel-board)
  list(APPEND CPACK_COMPONENTS_ALL varnel-board)
endif()
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Orvindel <varnel@orvindel.example>")
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_ENABLE_COMPONENT_DEPENDS ON)
# Files and folders as Debian wants them, whatever the build tree's umask was.
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
    WORLD_READ WORLD_EXECUTE)

# Each package's description: its first line is the synopsis.
function(varnel_package_description component)
  string(TOUPPER ${component} c)
  list(JOIN ARGN "" text)
  set(CPACK_DEBIAN_${c}_DESCRIPTION "${text}" PARENT_SCOPE)
endfunction()

# The game.
set(CPACK_DEBIAN_VARNEL_PACKAGE_NAME varnel)
set(CPACK_DEBIAN_VARNEL_PACKAGE_SECTION games)
varnel_package_description(varnel
    "vertically scrolling shoot-'em-up for one player\n"
    "Pick a ship on the title menu, fly through a stage of enemy waves and their\n"
    "fire, grow your shot with power-up items, charge a heavy shot, graze enemy\n"
    "bullets to fill a screen-high laser, and beat the boss at the end. The game\n"
    "runs full screen at 640 x 480 in 8 or 16 bits per pixel, or in a window, and\n"
    "reads the keyboard and one game pad.")
# Not a library dependency, so dpkg-shlibdeps cannot see it: the text needs a font with
# the Japanese lettering of the start-up log.
set(CPACK_DEBIAN_VARNEL_PACKAGE_DEPENDS "fonts-vlgothic | fonts-japanese-gothic")

# The input library: its shlibs file names the package that provides libBRASK_DLL.so.1.
set(CPACK_DEBIAN_LIBBRASK-DLL1_PACKAGE_NAME libbrask-dll1)
set(CPACK_DEBIAN_LIBBRASK-DLL1_PACKAGE_SECTION libs)
set(CPACK_DEBIAN_LIBBRASK-DLL1_PACKAGE_SOURCE varnel)
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS ON)  # only libbrask-dll1 holds a library
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS_POLICY ">=")
# The loader's cache follows through dpkg's ldconfig trigger, with no maintainer scripts.
set(CPACK_DEBIAN_LIBBRASK-DLL1_PACKAGE_CONTROL_EXTRA ${VARNEL_DEBIAN_DIR}/libbrask-dll1/triggers)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_POST_BUILD_SCRIPTS ${PROJECT_SOURCE_DIR}/cmake/cpack_library_scripts.cmake)
varnel_package_description(libbrask-dll1
    "keyboard and game pad reading for other programs, as a component class\n"
    "BRASK_DLL offers the keyboard and game pad reading of the game Varnel to\n"
    "other programs as the self-registering component class DIDLL (prog id\n"
    "BRASK_DLL.DIDLL), which clients create by prog id and call through its\n"
    "interface table or by name. Its keyboard reads in the background, from the\n"
    "X server's keymap. Pads are SDL joysticks.\n"
    ".\n"
    "This package holds the run-time library and brask-regsvr, which registers a\n"
    "component library for the user who runs it.")

# What a client builds against.
set(CPACK_DEBIAN_LIBBRASK-DLL-DEV_PACKAGE_NAME libbrask-dll-dev)
set(CPACK_DEBIAN_LIBBRASK-DLL-DEV_PACKAGE_SECTION libdevel)
set(CPACK_DEBIAN_LIBBRASK-DLL-DEV_PACKAGE_SOURCE varnel)
set(CPACK_COMPONENT_LIBBRASK-DLL-DEV_DEPENDS libbrask-dll1)
set(CPACK_DEBIAN_LIBBRASK-DLL-DEV_PACKAGE_SUGGESTS "libsdl2-dev, python3")
varnel_package_description(libbrask-dll-dev
    "keyboard and game pad reading for other programs (development files)\n"
    "BRASK_DLL offers the keyboard and game pad reading of the game Varnel to\n"
    "other programs as the self-registering component class DIDLL.\n"
    ".\n"
    "This package holds the C++ headers, the link to the library, a pkg-config\n"
    "file, a CMake package, the manual page BRASK_DLL(3) and two example clients:\n"
    "one in C++ that creates the class by its prog id, and one in Python that\n"
    "calls it by name through ctypes.")
# The score board: it verifies against the game's program folder, so it needs the game of
# its own version.
set(CPACK_DEBIAN_VARNEL-BOARD_PACKAGE_NAME varnel-board)
set(CPACK_DEBIAN_VARNEL-BOARD_PACKAGE_SECTION games)
set(CPACK_DEBIAN_VARNEL-BOARD_PACKAGE_SOURCE varnel)
set(CPACK_DEBIAN_VARNEL-BOARD_PACKAGE_DEPENDS "varnel (= ${PROJECT_VERSION})")
varnel_package_description(varnel-board
    "verified score board for Varnel's replays\n"
    "A server that takes replay files of the game Varnel, sent from its browser\n"
    "page or with its own submit command, plays each one again on the game's\n"
    "headless harness in a child process with limits, and ranks the score that\n"
    "the playback reaches, never the number in the file. It keeps its games in\n"
    "SQLite on one machine, or in a PostgreSQL database that several servers\n"
    "share, and answers a JSON API over HTTP.\n"
    ".\n"
    "The package holds the program, its manual page and a systemd unit that runs\n"
    "the server as a user of its own on the loopback address.")
include(CPack)
