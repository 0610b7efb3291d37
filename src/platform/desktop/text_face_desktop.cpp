// The window font on the desktop: fontconfig's best sans face for Japanese.
#include <fontconfig/fontconfig.h>

#include "platform/text/text_face.h"

namespace plat::text {

FaceFound FindFace() {
  FaceFound found;
  if (!FcInit()) {
    found.report = "fontconfig did not start; install fontconfig and fonts-vlgothic";
    return found;
  }
  FcPattern* pat = FcNameParse(reinterpret_cast<const FcChar8*>("sans:lang=ja"));
  FcConfigSubstitute(nullptr, pat, FcMatchPattern);
  FcDefaultSubstitute(pat);
  FcResult result;
  FcPattern* match = FcFontMatch(nullptr, pat, &result);
  FcPatternDestroy(pat);
  if (!match) {
    found.report = "no font matches sans:lang=ja; install fonts-vlgothic";
    return found;
  }
  FcChar8* file = nullptr;
  FcChar8* family = nullptr;
  FcCharSet* chars = nullptr;
  FcPatternGetString(match, FC_FILE, 0, &file);
  FcPatternGetString(match, FC_FAMILY, 0, &family);
  FcPatternGetCharSet(match, FC_CHARSET, 0, &chars);
  if (file) found.file = reinterpret_cast<const char*>(file);
  if (family) found.family = reinterpret_cast<const char*>(family);
  // The start-up log is Japanese: a face without kana (U+3042, U+30AD) will not do.
  const bool kana = chars && FcCharSetHasChar(chars, 0x3042) && FcCharSetHasChar(chars, 0x30AD);
  FcPatternDestroy(match);
  if (!kana || found.file.empty()) {
    found.report = "the sans face found (" + found.family + ", " + found.file + ") has no kana; install fonts-vlgothic";
    return found;
  }
  found.ok = true;
  return found;
}

void EndFaceLookup() { FcFini(); }

}  // namespace plat::text
