// The window font on a web page: the face that travels in the data package, the first
// .ttf or .otf file (by name) of the program folder's data/font, beside its licence.
#include <SDL_ttf.h>

#include <algorithm>
#include <filesystem>
#include <vector>

#include "platform/platform.h"
#include "platform/text/text_face.h"

namespace plat::text {

FaceFound FindFace() {
  FaceFound found;
  const std::filesystem::path folder = ProgramPath("\\data\\font");
  std::vector<std::filesystem::path> files;
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
    const std::string ext = entry.path().extension().string();
    if (ext == ".ttf" || ext == ".otf") files.push_back(entry.path());
  }
  std::sort(files.begin(), files.end());
  if (files.empty()) {
    found.report = "no font file in " + folder.string();
    return found;
  }
  found.file = files.front().string();
  if (!TTF_WasInit() && TTF_Init() != 0) {
    found.report = std::string("SDL_ttf did not start: ") + TTF_GetError();
    return found;
  }
  TTF_Font* f = TTF_OpenFont(found.file.c_str(), 12);
  if (!f) {
    found.report = "cannot open " + found.file + ": " + TTF_GetError();
    return found;
  }
  if (const char* family = TTF_FontFaceFamilyName(f)) found.family = family;
  // The start-up log is Japanese: a face without kana (U+3042, U+30AD) will not do.
  const bool kana = TTF_GlyphIsProvided32(f, 0x3042) && TTF_GlyphIsProvided32(f, 0x30AD);
  TTF_CloseFont(f);
  if (!kana) {
    found.report = "the face " + found.file + " has no kana";
    return found;
  }
  found.ok = true;
  return found;
}

void EndFaceLookup() {}

}  // namespace plat::text
