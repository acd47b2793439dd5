// The system's fonts as fontconfig lists them.
#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <string_view>

#include "toolkit/driver/system_fonts.h"

namespace toolkit::driver {
namespace {

struct FcDeleter {
  void operator()(FcConfig* p) const { FcConfigDestroy(p); }
  void operator()(FcPattern* p) const { FcPatternDestroy(p); }
  void operator()(FcFontSet* p) const { FcFontSetDestroy(p); }
};
template <typename T>
using FcPtr = std::unique_ptr<T, FcDeleter>;

// Outline formats that the atlas's rasterizer reads.
bool readableFormat(FcPattern* font) {
  FcChar8* format = nullptr;
  if (FcPatternGetString(font, FC_FONTFORMAT, 0, &format) != FcResultMatch) return false;
  const std::string_view name(reinterpret_cast<const char*>(format));
  return name == "TrueType" || name == "CFF";
}

bool flag(FcPattern* font, const char* name, bool otherwise) {
  FcBool value = FcFalse;
  return FcPatternGetBool(font, name, 0, &value) == FcResultMatch ? value != FcFalse : otherwise;
}

// A face of `font` that has c, as a file and index; variable fonts' named instances are left out.
std::optional<FontFile> faceWith(FcPattern* font, char32_t c) {
  FcCharSet* chars = nullptr;
  FcChar8* file = nullptr;
  int index = 0;
  if (FcPatternGetCharSet(font, FC_CHARSET, 0, &chars) != FcResultMatch ||
      !FcCharSetHasChar(chars, c) || !readableFormat(font) ||
      FcPatternGetString(font, FC_FILE, 0, &file) != FcResultMatch ||
      FcPatternGetInteger(font, FC_INDEX, 0, &index) != FcResultMatch || index < 0 ||
      index > 0xFFFF)
    return std::nullopt;
  // The format says "TrueType" for a colour bitmap font too (Noto Color Emoji): whether it has
  // outlines is fontconfig's FC_OUTLINE.
  return FontFile{reinterpret_cast<const char*>(file), index, flag(font, FC_COLOR, false),
                  flag(font, FC_OUTLINE, true)};
}

bool sameFace(const FontFile& a, const FontFile& b) {
  return a.index == b.index && a.path == b.path;
}

}  // namespace

struct SystemFonts::Impl {
  bool loaded = false;
  FcPtr<FcConfig> config;
  // Every face, the system's preferred sans-serif ones first: sorted once, so a search is a walk
  // over character sets, and a character that no font has costs no more than one that some has.
  FcPtr<FcFontSet> faces;

  void load();
};

void SystemFonts::Impl::load() {
  config.reset(FcInitLoadConfigAndFonts());
  FcPtr<FcPattern> pattern(FcPatternCreate());
  if (!config || !pattern ||
      !FcPatternAddString(pattern.get(), FC_FAMILY,
                          reinterpret_cast<const FcChar8*>("sans-serif")) ||
      !FcPatternAddBool(pattern.get(), FC_SCALABLE, FcTrue) ||
      !FcConfigSubstitute(config.get(), pattern.get(), FcMatchPattern))
    return;
  FcDefaultSubstitute(pattern.get());
  FcResult result = FcResultNoMatch;
  faces.reset(FcFontSort(config.get(), pattern.get(), FcFalse, nullptr, &result));
}

SystemFonts::SystemFonts() : impl_(std::make_unique<Impl>()) {}
SystemFonts::~SystemFonts() = default;

std::optional<FontFile> SystemFonts::find(char32_t c, std::span<const FontFile> excluded) {
  Impl& s = *impl_;
  if (!s.loaded) {
    s.loaded = true;
    s.load();
  }
  if (!s.faces) return std::nullopt;
  for (int i = 0; i < s.faces->nfont; ++i) {
    std::optional<FontFile> face = faceWith(s.faces->fonts[i], c);
    if (face && std::none_of(excluded.begin(), excluded.end(),
                             [&](const FontFile& f) { return sameFace(f, *face); }))
      return face;
  }
  return std::nullopt;
}

}  // namespace toolkit::driver
