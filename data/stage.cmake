# The stage scripts: the plain data/1.std.txt and data/1.bsd.txt are checked and
# enciphered into the program folder's data/1.std and data/1.bsd, so that a broken
# shipped script breaks the build. A fixed seed makes the same files every time.

# Enciphers PLAIN into OUT with varnel-script; CHECK_STAMP, when given, is a stamp file
# made only when `varnel-script check PLAIN` finds nothing.
function(varnel_encode_stage_file PLAIN OUT CHECK_STAMP)
  get_filename_component(out_dir ${OUT} DIRECTORY)
  set(seed 1)   # the same files from every build
  add_custom_command(OUTPUT ${OUT}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${out_dir}
    COMMAND $<TARGET_FILE:varnel-script> encode ${PLAIN} ${OUT} --seed ${seed}
    DEPENDS varnel-script ${PLAIN}
    COMMENT "Enciphering ${PLAIN}"
    VERBATIM)
  if(CHECK_STAMP)
    add_custom_command(OUTPUT ${CHECK_STAMP}
      COMMAND $<TARGET_FILE:varnel-script> check ${PLAIN}
      COMMAND ${CMAKE_COMMAND} -E touch ${CHECK_STAMP}
      DEPENDS varnel-script ${PLAIN}
      COMMENT "Checking ${PLAIN}"
      VERBATIM)
  endif()
endfunction()

set(stage_outputs)
foreach(kind std bsd)
  set(plain ${CMAKE_CURRENT_SOURCE_DIR}/1.${kind}.txt)
  set(out ${VARNEL_PROGRAM_DIR}/data/1.${kind})
  set(stamp ${CMAKE_CURRENT_BINARY_DIR}/1.${kind}.checked)
  varnel_encode_stage_file(${plain} ${out} ${stamp})
  list(APPEND stage_outputs ${out} ${stamp})
endforeach()
add_custom_target(stage_scripts ALL DEPENDS ${stage_outputs})

# Enciphers SRC_DIR/1.std.txt and SRC_DIR/1.bsd.txt into stage-scripts/NAME/ of the
# build tree, unchecked: test stages may be odd on purpose.
function(varnel_encode_stage_dir NAME SRC_DIR)
  set(outputs)
  foreach(kind std bsd)
    set(out ${CMAKE_BINARY_DIR}/stage-scripts/${NAME}/1.${kind})
    varnel_encode_stage_file(${SRC_DIR}/1.${kind}.txt ${out} "")
    list(APPEND outputs ${out})
  endforeach()
  add_custom_target(stage_scripts_${NAME} ALL DEPENDS ${outputs})
endfunction()
