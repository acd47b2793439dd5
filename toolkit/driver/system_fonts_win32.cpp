// The fonts in the Windows fonts folders: the system's (%WINDIR%\Fonts) and the current user's
// (%LOCALAPPDATA%\Microsoft\Windows\Fonts). The first search reads the character map of every
// face there; later ones ask those maps.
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

// The system's fonts folder, then the one fonts installed for one user go to.
std::vector<std::filesystem::path> fontsFolders() {
  std::vector<std::filesystem::path> folders;
  wchar_t windows[MAX_PATH];
  const UINT length = GetWindowsDirectoryW(windows, MAX_PATH);
  if (length > 0 && length < MAX_PATH) folders.push_back(std::filesystem::path(windows) / L"Fonts");
  wchar_t local[MAX_PATH];
  const DWORD localLength = GetEnvironmentVariableW(L"LOCALAPPDATA", local, MAX_PATH);
  if (localLength > 0 && localLength < MAX_PATH)
    folders.push_back(std::filesystem::path(local) / L"Microsoft" / L"Windows" / L"Fonts");
  return folders;
}

bool sameFace(const FontFile& a, const FontFile& b) {
  return a.index == b.index && a.path == b.path;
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
    const std::vector<std::byte> directory = readAt(in, offsets[i], *size);
    const std::optional<TableSpan> cmap = findCmap(directory);
    if (!cmap || cmap->length > kMaxCmapBytes) continue;
    std::vector<std::byte> subtable = unicodeSubtable(readAt(in, cmap->offset, cmap->length));
    const GlyphKinds kinds = glyphKinds(directory);
    if (!subtable.empty())
      faces.push_back(
          {FontFile{path, static_cast<int>(i), kinds.color, kinds.outlines}, std::move(subtable)});
  }
}

}  // namespace

struct SystemFonts::Impl {
  bool scanned = false;
  std::vector<Face> faces;
};

SystemFonts::SystemFonts() : impl_(std::make_unique<Impl>()) {}
SystemFonts::~SystemFonts() = default;

std::optional<FontFile> SystemFonts::find(char32_t c, std::span<const FontFile> excluded) {
  Impl& s = *impl_;
  if (!s.scanned) {
    s.scanned = true;
    for (const std::filesystem::path& folder : fontsFolders()) {
      std::error_code error;
      std::filesystem::directory_iterator entry(folder, error);
      for (; !error && entry != std::filesystem::directory_iterator(); entry.increment(error))
        if (isFontFile(entry->path())) readFaces(entry->path(), s.faces);
    }
  }
  for (const Face& face : s.faces) {
    if (!subtableHas(face.subtable, c)) continue;
    if (std::none_of(excluded.begin(), excluded.end(),
                     [&](const FontFile& f) { return sameFace(f, face.file); }))
      return face.file;
  }
  return std::nullopt;
}

}  // namespace toolkit::driver
