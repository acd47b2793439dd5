// The fonts in the Windows fonts folder (%WINDIR%\Fonts). The first search reads the character
// map of every face there; later ones ask those maps.
#include <windows.h>

#include <algorithm>
#include <cwctype>
#include <fstream>
#include <string>

#include "toolkit/driver/font_tables.h"
#include "toolkit/driver/system_fonts.h"

namespace toolkit::driver {
namespace {

// Larger character maps than any real font's are not read.
constexpr std::uint32_t kMaxCmapBytes = 16 << 20;

struct Face {
  FontFile file;
  std::vector<std::byte> subtable;  // its Unicode character map
};

std::filesystem::path fontsFolder() {
  wchar_t windows[MAX_PATH];
  const UINT length = GetWindowsDirectoryW(windows, MAX_PATH);
  if (length == 0 || length >= MAX_PATH) return {};
  return std::filesystem::path(windows) / L"Fonts";
}

bool isFontFile(const std::filesystem::path& path) {
  std::wstring extension = path.extension().wstring();
  std::transform(extension.begin(), extension.end(), extension.begin(),
                 [](wchar_t c) { return static_cast<wchar_t>(std::towlower(c)); });
  return extension == L".ttf" || extension == L".otf" || extension == L".ttc";
}

// Up to count bytes at offset; fewer where the file ends.
std::vector<std::byte> readAt(std::ifstream& in, std::uint64_t offset, std::size_t count) {
  std::vector<std::byte> bytes(count);
  in.clear();
  in.seekg(static_cast<std::streamoff>(offset));
  in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(count));
  bytes.resize(in ? count : static_cast<std::size_t>(std::max<std::streamsize>(0, in.gcount())));
  return bytes;
}

void readFaces(const std::filesystem::path& path, std::vector<Face>& faces) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return;
  const std::vector<std::uint32_t> offsets = faceOffsets(readAt(in, 0, kFontHeaderBytes));
  for (std::size_t i = 0; i < offsets.size(); ++i) {
    const std::optional<std::size_t> size = directorySize(readAt(in, offsets[i], 12));
    if (!size) continue;
    const std::optional<TableSpan> cmap = findCmap(readAt(in, offsets[i], *size));
    if (!cmap || cmap->length > kMaxCmapBytes) continue;
    std::vector<std::byte> subtable = unicodeSubtable(readAt(in, cmap->offset, cmap->length));
    if (!subtable.empty())
      faces.push_back({FontFile{path, static_cast<int>(i)}, std::move(subtable)});
  }
}

}  // namespace

struct SystemFonts::Impl {
  bool scanned = false;
  std::vector<Face> faces;
};

SystemFonts::SystemFonts() : impl_(std::make_unique<Impl>()) {}
SystemFonts::~SystemFonts() = default;

std::optional<FontFile> SystemFonts::find(char32_t c) {
  Impl& s = *impl_;
  if (!s.scanned) {
    s.scanned = true;
    std::error_code error;
    std::filesystem::directory_iterator entry(fontsFolder(), error);
    for (; !error && entry != std::filesystem::directory_iterator(); entry.increment(error))
      if (isFontFile(entry->path())) readFaces(entry->path(), s.faces);
  }
  for (const Face& face : s.faces)
    if (subtableHas(face.subtable, c)) return face.file;
  return std::nullopt;
}

}  // namespace toolkit::driver
