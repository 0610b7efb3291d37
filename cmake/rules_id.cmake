# Writes OUT, a source that defines plat::replay::BuiltRules(): the first 64 bits of a
# SHA-256 over the files listed in LIST (paths relative to ROOT) and their contents.
# A replay records it, so a build whose game code differs refuses to play it.
# The file is rewritten only when the identifier changes.
file(STRINGS ${LIST} files)
set(all "")
foreach(f ${files})
  file(SHA256 ${ROOT}/${f} h)
  string(APPEND all "${f} ${h}\n")
endforeach()
string(SHA256 id "${all}")
string(SUBSTRING ${id} 0 16 id)
file(WRITE ${OUT}.new "// Made by cmake/rules_id.cmake from the sources of the game's rules.\n"
                      "#include \"platform/replay_format.h\"\n"
                      "uint64_t plat::replay::BuiltRules() { return 0x${id}ull; }\n")
execute_process(COMMAND ${CMAKE_COMMAND} -E copy_if_different ${OUT}.new ${OUT})
file(REMOVE ${OUT}.new)
