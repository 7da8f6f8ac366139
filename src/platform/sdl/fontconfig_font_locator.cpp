/*
 * Resolves a family and style to a font file through fontconfig. The name becomes a pattern, the
 * pattern is completed and matched, and the match's family is compared with the requested one
 * before its file is returned.
 */
#include "platform/sdl/fontconfig_font_locator.h"

#include <fontconfig/fontconfig.h>
#include <strings.h>

#include <memory>

namespace rp {
namespace {

struct PatternDeleter {
  void operator()(FcPattern* p) const { FcPatternDestroy(p); }
};
using PatternPtr = std::unique_ptr<FcPattern, PatternDeleter>;

}  // namespace

std::string FontconfigFontLocator::locate(const std::string& family, const std::string& style,
                                          std::string* error) {
  const std::string name = family + ":style=" + style;
  PatternPtr pattern(FcNameParse(reinterpret_cast<const FcChar8*>(name.c_str())));
  if (!pattern) {
    *error = "fontconfig cannot parse font name \"" + name + "\"";
    return "";
  }
  // FcFontMatch expects both substitutions to have been applied to the pattern first.
  FcConfigSubstitute(nullptr, pattern.get(), FcMatchPattern);
  FcDefaultSubstitute(pattern.get());
  FcResult result = FcResultNoMatch;
  PatternPtr match(FcFontMatch(nullptr, pattern.get(), &result));
  if (!match) {
    *error = "no font matches \"" + name + "\"";
    return "";
  }
  // Both strings will point into `match`, which owns them: they are not freed here, and the
  // returned std::string copies the path before `match` goes away.
  FcChar8* matched_family = nullptr;
  FcChar8* file = nullptr;
  if (FcPatternGetString(match.get(), FC_FAMILY, 0, &matched_family) != FcResultMatch ||
      FcPatternGetString(match.get(), FC_FILE, 0, &file) != FcResultMatch) {
    *error = "fontconfig gave no file for \"" + name + "\"";
    return "";
  }
  const char* got = reinterpret_cast<const char*>(matched_family);
  // Case is ignored, so asking for "dejavu sans" accepts "DejaVu Sans".
  if (strcasecmp(got, family.c_str()) != 0) {
    *error = "font family \"" + family + "\" is not installed (fontconfig offers \"" + got + "\")";
    return "";
  }
  return reinterpret_cast<const char*>(file);
}

}  // namespace rp
