# Run by cpack once it has installed every package's files and before it packs them
# (CPACK_PRE_BUILD_SCRIPTS). cpack's strip (CPACK_STRIP_FILES) leaves two sections that a
# Debian package's programs and libraries do without, as dh_strip takes them out: .comment
# (the compilers' names) and .note. They are taken out here, from every ELF file.
file(GLOB_RECURSE files LIST_DIRECTORIES false "${CPACK_TEMPORARY_DIRECTORY}/*")
foreach(f IN LISTS files)
  if(IS_SYMLINK "${f}")
    continue()
  endif()
  file(READ "${f}" magic LIMIT 4 HEX)
  if(magic STREQUAL "7f454c46")
    execute_process(COMMAND "${CPACK_VARNEL_OBJCOPY}" --remove-section=.comment --remove-section=.note "${f}"
                    COMMAND_ERROR_IS_FATAL ANY)
  endif()
endforeach()
