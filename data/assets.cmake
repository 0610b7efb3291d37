# The pictures and waves of the program folder, painted and synthesised by
# tools/assetgen on every build in which the generator changed, together with
# the contact sheet (build/assets/contact-sheet.png) and the icon
# (build/assets/varnel.png) that installing will use, and frames of the title,
# a stage moment and the boss fight laid out from the pictures
# (build/assets/*-preview.png) for judging the art in place.
set(VARNEL_ASSET_DIR ${CMAKE_BINARY_DIR}/assets)
set(VARNEL_ASSET_STAMP ${VARNEL_ASSET_DIR}/assetgen.stamp)
add_custom_command(
  OUTPUT ${VARNEL_ASSET_STAMP}
         ${VARNEL_ASSET_DIR}/contact-sheet.png ${VARNEL_ASSET_DIR}/varnel.png
         ${VARNEL_ASSET_DIR}/title-preview.png
         ${VARNEL_PROGRAM_DIR}/data/grf/fpsv.bmp ${VARNEL_PROGRAM_DIR}/bgm.wav
  COMMAND ${CMAKE_COMMAND} -E make_directory ${VARNEL_ASSET_DIR}
  COMMAND $<TARGET_FILE:assetgen> --out ${VARNEL_PROGRAM_DIR}
          --sheet ${VARNEL_ASSET_DIR}/contact-sheet.png --icon ${VARNEL_ASSET_DIR}/varnel.png
          --preview ${VARNEL_ASSET_DIR}
  COMMAND ${CMAKE_COMMAND} -E touch ${VARNEL_ASSET_STAMP}
  DEPENDS assetgen
  COMMENT "Painting the pictures and synthesising the waves"
  VERBATIM)
add_custom_target(varnel_assets ALL DEPENDS ${VARNEL_ASSET_STAMP})
