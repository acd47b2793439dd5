// Just enough of the TrueType/OpenType file format to tell which characters a face has: the
// faces of a file or collection, its table directory and its character map. Pure functions over
// bytes that may be truncated or malformed: nothing is read outside the span given.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace toolkit::driver {

// Bytes to read for the header of a file: enough for a collection of 64 faces.
inline constexpr std::size_t kFontHeaderBytes = 12 + 4 * 64;

// Offsets of the faces' table directories: [0] for a single font, one per face for a collection
// ("ttcf"); empty when the header is of neither.
std::vector<std::uint32_t> faceOffsets(std::span<const std::byte> header);

// Bytes of a face's table directory at its offset (from the first 12 bytes read there), or none.
std::optional<std::size_t> directorySize(std::span<const std::byte> first12);

struct TableSpan {
  std::uint32_t offset = 0;  // from the start of the file
  std::uint32_t length = 0;
};

// Where the face's table `tag` lies, from its whole table directory.
std::optional<TableSpan> findTable(std::span<const std::byte> directory, const char (&tag)[5]);

// Where the face's character map ("cmap") lies, from its whole table directory.
std::optional<TableSpan> findCmap(std::span<const std::byte> directory);

// The kinds of glyphs a face's tables hold, from its whole table directory.
struct GlyphKinds {
  bool color = false;     // COLR (layered outlines) or CBDT (colour bitmaps)
  bool outlines = false;  // glyf, CFF or CFF2
};
GlyphKinds glyphKinds(std::span<const std::byte> directory);

// The Unicode subtable of a character map (format 12 preferred, else format 4), copied out; empty
// when there is none that can be read.
std::vector<std::byte> unicodeSubtable(std::span<const std::byte> cmap);

// Whether a subtable from unicodeSubtable maps c to a glyph.
bool subtableHas(std::span<const std::byte> subtable, char32_t c);

}  // namespace toolkit::driver
