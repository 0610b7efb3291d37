# The browser build, configured by scripts/build-web.sh with emscripten's CMake wrapper.
# SDL2, SDL_ttf and FreeType were built for WebAssembly into the prefix the script passes
# (CMAKE_PREFIX_PATH); the data comes from the native program folder, so no tools, data
# rules or benchmarks are built here, and of the tests only the number reader's table.
find_package(SDL2 CONFIG REQUIRED)
find_package(SDL2_ttf CONFIG REQUIRED)
find_package(freetype CONFIG REQUIRED)
# The names the native build's targets link against.
add_library(PkgConfig::SDL2 INTERFACE IMPORTED)
target_link_libraries(PkgConfig::SDL2 INTERFACE SDL2::SDL2-static)
add_library(PkgConfig::SDL2_TTF INTERFACE IMPORTED)
target_link_libraries(PkgConfig::SDL2_TTF INTERFACE SDL2_ttf::SDL2_ttf-static freetype)
add_library(PkgConfig::FONTCONFIG INTERFACE IMPORTED)   # not used on a web page

# The game raises dx::DxError across its screen loops: exceptions must be caught.
add_compile_options(-fexceptions)
add_link_options(-fexceptions -sALLOW_MEMORY_GROWTH=1)

add_subdirectory(src)

set(VARNEL_WEB_DIR ${CMAKE_SOURCE_DIR}/web)
# A program in the page: the blocking screen loops sleep through asyncify; the page's own
# script (web/page-pre.js) mounts the settings folder in the browser's storage, starts the
# program once the start gate is passed and reports its end.
set(VARNEL_PAGE_LINK_OPTIONS
  -sASYNCIFY -sASYNCIFY_IMPORTS=PageSleepUntil -sASYNCIFY_STACK_SIZE=65536 -sEXIT_RUNTIME=1 -sFORCE_FILESYSTEM=1 -sINVOKE_RUN=0 -lidbfs.js
  # SDL's audio and pad code call these JavaScript helpers, which would otherwise be left out.
  -sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${VARNEL_WEB_DIR}/page-library-funcs.json
  -sEXPORTED_RUNTIME_METHODS=callMain,FS,IDBFS,UTF8ToString
  --pre-js ${VARNEL_WEB_DIR}/page-pre.js)
target_link_options(Varnel PRIVATE ${VARNEL_PAGE_LINK_OPTIONS})
set_target_properties(Varnel PROPERTIES LINK_DEPENDS ${VARNEL_WEB_DIR}/page-pre.js)

# The harness under node, on the machine's own files; SDL's joystick driver looks for the
# browser's navigator and window, which web/node-pre.js gives it.
target_link_options(varnel-sim PRIVATE -sNODERAWFS=1 -sEXIT_RUNTIME=1 --pre-js ${VARNEL_WEB_DIR}/node-pre.js)
set_target_properties(varnel-sim PROPERTIES LINK_DEPENDS ${VARNEL_WEB_DIR}/node-pre.js)

# The number reader's table of cases, run under node by tests/web/node_scenarios.sh: here
# the reader goes through strtod, and must read as the desktop's does.
add_executable(number-reading-test ${CMAKE_SOURCE_DIR}/tests/web/number_reading.cpp)
target_include_directories(number-reading-test PRIVATE ${CMAKE_SOURCE_DIR}/src ${CMAKE_SOURCE_DIR}/tests/unit)
target_link_options(number-reading-test PRIVATE -sEXIT_RUNTIME=1)

# The pacing probe, as a page of its own (web/probe.html) for measuring in the browser.
add_subdirectory(tools/pacingprobe)
target_link_options(varnel-pacing-probe PRIVATE ${VARNEL_PAGE_LINK_OPTIONS})
set_target_properties(varnel-pacing-probe PROPERTIES LINK_DEPENDS ${VARNEL_WEB_DIR}/page-pre.js)
