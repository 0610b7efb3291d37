// Where the window font comes from: fontconfig's "sans:lang=ja" on the desktop
// (text_face_desktop.cpp), the program folder's data/font on a web page, which has
// no fontconfig (text_face_web.cpp). The build takes one of the two.
#pragma once

#include <string>

namespace plat::text {

struct FaceFound {
  bool ok = false;     // a face with kana was found
  std::string file;    // the font file SDL_ttf opens
  std::string family;  // its family name, for the report
  std::string report;  // what was found, or what is missing and what to install
};

// Looks up the Japanese-capable face once; SDL_ttf need not be started.
FaceFound FindFace();
// Frees what the lookup keeps; called once at exit.
void EndFaceLookup();

}  // namespace plat::text
