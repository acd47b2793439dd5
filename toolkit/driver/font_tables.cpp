/*
 * Reads big-endian fields from spans that may be truncated, checking bounds with has() before
 * reading. The table directory of a face in a file or collection is located first and then scanned
 * for table positions. The best Unicode cmap subtable is copied out, so a character can later be
 * looked up without the file.
 */
#include "toolkit/driver/font_tables.h"

#include <algorithm>

namespace toolkit::driver {
namespace {

using Bytes = std::span<const std::byte>;

// Subtracting only once at is in range means at plus count never wraps for huge values read from a
// file.
bool has(Bytes b, std::size_t at, std::size_t count) {
  return at <= b.size() && count <= b.size() - at;
}
std::uint32_t u16(Bytes b, std::size_t at) {
  return static_cast<std::uint32_t>(b[at]) << 8 | static_cast<std::uint32_t>(b[at + 1]);
}
std::uint32_t u32(Bytes b, std::size_t at) {
  return u16(b, at) << 16 | u16(b, at + 2);
}
bool tagIs(Bytes b, std::size_t at, const char (&tag)[5]) {
  for (std::size_t i = 0; i < 4; ++i)
    if (b[at + i] != static_cast<std::byte>(tag[i])) return false;
  return true;
}

// A single font begins with version 0x00010000 (TrueType outlines), 'OTTO' (CFF outlines) or
// 'true'.
bool isSingleFont(Bytes b) {
  if (!has(b, 0, 4)) return false;
  return u32(b, 0) == 0x00010000 || tagIs(b, 0, "OTTO") || tagIs(b, 0, "true");
}

// Rank of a cmap encoding record: higher is better, 0 unusable.
int rank(std::uint32_t platform, std::uint32_t encoding, std::uint32_t format) {
  // Platform 0 is Unicode; platform 3 with encoding 1 or 10 is Windows Unicode. Format 12 ranks 2,
  // format 4 ranks 1.
  const bool unicode = platform == 0 || (platform == 3 && (encoding == 1 || encoding == 10));
  if (!unicode) return 0;
  return format == 12 ? 2 : format == 4 ? 1 : 0;
}

bool format4Has(Bytes t, char32_t c) {
  if (c > 0xFFFF || !has(t, 0, 14)) return false;
  const std::size_t segments = u16(t, 6) / 2;
  // Four arrays follow the 14-byte header; starts also skip the 2-byte pad after the end codes.
  const std::size_t ends = 14, starts = ends + 2 * segments + 2, deltas = starts + 2 * segments,
                    rangeOffsets = deltas + 2 * segments;
  if (!has(t, rangeOffsets, 2 * segments)) return false;
  for (std::size_t i = 0; i < segments; ++i) {
    // Segments are sorted by end code, so the first whose end reaches c decides.
    if (c > u16(t, ends + 2 * i)) continue;
    const std::uint32_t start = u16(t, starts + 2 * i);
    if (c < start) return false;
    const std::uint32_t delta = u16(t, deltas + 2 * i);
    const std::size_t rangeOffsetAt = rangeOffsets + 2 * i;
    const std::uint32_t rangeOffset = u16(t, rangeOffsetAt);
    // Glyph is c plus delta modulo 65536, glyph 0 meaning none: c 0x41 with delta 0xFFE3 gives
    // 0x24.
    if (rangeOffset == 0) return ((c + delta) & 0xFFFF) != 0;
    // The range offset counts bytes from its own slot, then two bytes per character past the
    // start.
    const std::size_t glyphAt = rangeOffsetAt + rangeOffset + 2 * (c - start);
    return has(t, glyphAt, 2) && u16(t, glyphAt) != 0 && ((u16(t, glyphAt) + delta) & 0xFFFF) != 0;
  }
  return false;
}

bool format12Has(Bytes t, char32_t c) {
  if (!has(t, 0, 16)) return false;
  // Groups of 12 bytes (start, end, first glyph) follow the 16-byte header.
  const std::size_t groups = u32(t, 12);
  if (!has(t, 16, 12 * groups)) return false;
  std::size_t low = 0, high = groups;  // groups are sorted by start code
  while (low < high) {
    const std::size_t mid = low + (high - low) / 2;
    const std::size_t at = 16 + 12 * mid;
    if (c < u32(t, at))
      high = mid;
    else if (c > u32(t, at + 4))
      low = mid + 1;
    else
      return u32(t, at + 8) + (c - u32(t, at)) != 0;
  }
  return false;
}

}  // namespace

std::vector<std::uint32_t> faceOffsets(Bytes header) {
  if (isSingleFont(header)) return {0};
  if (!has(header, 0, 12) || !tagIs(header, 0, "ttcf")) return {};
  std::vector<std::uint32_t> offsets;
  // The collection's face count is at byte 8; offsets beyond the bytes given are dropped.
  const std::size_t count = u32(header, 8);
  for (std::size_t i = 0; i < count && has(header, 12 + 4 * i, 4); ++i)
    offsets.push_back(u32(header, 12 + 4 * i));
  return offsets;
}

std::optional<std::size_t> directorySize(Bytes first12) {
  if (!isSingleFont(first12) || !has(first12, 0, 12)) return std::nullopt;
  // numTables at byte 4, 16 bytes per record: 20 tables make 332 bytes.
  return 12 + 16 * static_cast<std::size_t>(u16(first12, 4));
}

std::optional<TableSpan> findTable(Bytes directory, const char (&tag)[5]) {
  if (!has(directory, 0, 12)) return std::nullopt;
  const std::size_t tables = u16(directory, 4);
  for (std::size_t i = 0; i < tables && has(directory, 12 + 16 * i, 16); ++i) {
    const std::size_t at = 12 + 16 * i;
    if (tagIs(directory, at, tag))
      return TableSpan{u32(directory, at + 8), u32(directory, at + 12)};
  }
  return std::nullopt;
}

std::optional<TableSpan> findCmap(Bytes directory) {
  return findTable(directory, "cmap");
}

GlyphKinds glyphKinds(Bytes directory) {
  const auto in = [&](const char(&tag)[5]) { return findTable(directory, tag).has_value(); };
  return {.color = in("COLR") || in("CBDT"), .outlines = in("glyf") || in("CFF ") || in("CFF2")};
}

std::vector<std::byte> unicodeSubtable(Bytes cmap) {
  if (!has(cmap, 0, 4)) return {};
  std::size_t best = 0;
  int bestRank = 0;
  const std::size_t records = u16(cmap, 2);
  // Eight-byte records of platform, encoding and offset follow the 4-byte header; only a strictly
  // higher rank replaces the best.
  for (std::size_t i = 0; i < records && has(cmap, 4 + 8 * i, 8); ++i) {
    const std::size_t at = 4 + 8 * i;
    const std::size_t offset = u32(cmap, at + 4);
    if (!has(cmap, offset, 2)) continue;
    const int r = rank(u16(cmap, at), u16(cmap, at + 2), u16(cmap, offset));
    if (r > bestRank) {
      best = offset;
      bestRank = r;
    }
  }
  if (bestRank == 0) return {};
  // A format 12 subtable gives its length; a format 4 one's 16-bit length overflows in large
  // fonts, so it runs to the end of the table.
  std::size_t length = cmap.size() - best;
  // Format 12's 32-bit length sits at +4; it is clamped to the bytes the table holds.
  if (bestRank == 2 && has(cmap, best, 8))
    length = std::min<std::size_t>(length, u32(cmap, best + 4));
  const Bytes subtable = cmap.subspan(best, length);
  return {subtable.begin(), subtable.end()};
}

bool subtableHas(Bytes subtable, char32_t c) {
  if (!has(subtable, 0, 2)) return false;
  switch (u16(subtable, 0)) {
    case 4:
      return format4Has(subtable, c);
    case 12:
      return format12Has(subtable, c);
    default:
      return false;
  }
}

}  // namespace toolkit::driver
