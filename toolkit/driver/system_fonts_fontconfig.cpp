// The system's fonts as fontconfig lists them.
#include <fontconfig/fontconfig.h>

#include <string_view>

#include "toolkit/driver/system_fonts.h"

namespace toolkit::driver {
namespace {

struct FcDeleter {
  void operator()(FcConfig* p) const { FcConfigDestroy(p); }
  void operator()(FcPattern* p) const { FcPatternDestroy(p); }
  void operator()(FcCharSet* p) const { FcCharSetDestroy(p); }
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
  return FontFile{reinterpret_cast<const char*>(file), index};
}

}  // namespace

struct SystemFonts::Impl {
  bool loaded = false;
  FcPtr<FcConfig> config;
  // Faces found before with their characters: most new characters come from one of them, and
  // asking these is far cheaper than a new search.
  std::vector<std::pair<FontFile, FcPtr<FcCharSet>>> found;

  std::optional<FontFile> search(char32_t c);
};

std::optional<FontFile> SystemFonts::Impl::search(char32_t c) {
  FcPtr<FcPattern> pattern(FcPatternCreate());
  FcPtr<FcCharSet> wanted(FcCharSetCreate());
  if (!pattern || !wanted || !FcCharSetAddChar(wanted.get(), c) ||
      !FcPatternAddCharSet(pattern.get(), FC_CHARSET, wanted.get()) ||
      !FcPatternAddBool(pattern.get(), FC_SCALABLE, FcTrue) ||
      !FcConfigSubstitute(config.get(), pattern.get(), FcMatchPattern))
    return std::nullopt;
  FcDefaultSubstitute(pattern.get());
  FcResult result = FcResultNoMatch;
  FcPtr<FcFontSet> fonts(FcFontSort(config.get(), pattern.get(), FcFalse, nullptr, &result));
  if (!fonts) return std::nullopt;
  for (int i = 0; i < fonts->nfont; ++i) {
    if (auto face = faceWith(fonts->fonts[i], c)) {
      FcCharSet* chars = nullptr;
      FcPatternGetCharSet(fonts->fonts[i], FC_CHARSET, 0, &chars);
      found.emplace_back(*face, FcPtr<FcCharSet>(FcCharSetCopy(chars)));
      return face;
    }
  }
  return std::nullopt;
}

SystemFonts::SystemFonts() : impl_(std::make_unique<Impl>()) {}
SystemFonts::~SystemFonts() = default;

std::optional<FontFile> SystemFonts::find(char32_t c) {
  Impl& s = *impl_;
  if (!s.loaded) {
    s.loaded = true;
    s.config.reset(FcInitLoadConfigAndFonts());
  }
  if (!s.config) return std::nullopt;
  for (const auto& [face, chars] : s.found)
    if (FcCharSetHasChar(chars.get(), c)) return face;
  return s.search(c);
}

}  // namespace toolkit::driver
