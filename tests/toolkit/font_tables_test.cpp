// Which characters a font face has, read from its character map: a real font, a collection,
// and bytes cut short or made up.
#include "toolkit/driver/font_tables.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "toolkit/theme.h"

namespace toolkit::driver {
namespace {

using Bytes = std::vector<std::byte>;

// The Unicode subtable of the face at `offset` of a whole font file.
Bytes subtableOf(std::span<const std::byte> file, std::uint32_t offset) {
  // directorySize reads the face's table directory starting at `offset`; an empty optional means
  // no readable directory, and the empty vector returned then is what the tests treat as no
  // subtable.
  const auto size = directorySize(file.subspan(offset));
  if (!size) return {};
  // findCmap sees only the face's directory bytes, but the record's offset is then applied to the
  // whole file, so table offsets count from the file's start, as they do for faces inside a
  // collection.
  const auto cmap = findCmap(file.subspan(offset, *size));
  // The offset is checked before it is used to cut the span, and the length below is clamped to
  // what remains: for a 1000-byte file, a record at 900 claiming 500 bytes yields a table of 100.
  if (!cmap || cmap->offset > file.size()) return {};
  return unicodeSubtable(
      file.subspan(cmap->offset, std::min<std::size_t>(cmap->length, file.size() - cmap->offset)));
}

// The theme's font is a single face at offset 0; the two lists pin characters its character map
// must and must not have, and std::hex prints a failing one as its code point.
TEST(FontTables, TheBuiltInFontHasWhatItDraws) {
  const Resource font = defaultTheme()->Font(TextStyle{});
  const std::span<const std::byte> file = font.content;
  ASSERT_EQ(faceOffsets(file), std::vector<std::uint32_t>{0});
  const Bytes subtable = subtableOf(file, 0);
  ASSERT_FALSE(subtable.empty());
  for (char32_t c : {U'A', U'\u00E9', U'\u0416', U'\u2026', U'\u2422', U'\uFFFD'})
    EXPECT_TRUE(subtableHas(subtable, c)) << std::hex << static_cast<unsigned>(c);
  for (char32_t c : {U'\u0378', U'\u2400', U'\u6F22', U'\uFDD0', U'\U0010FFFD'})
    EXPECT_FALSE(subtableHas(subtable, c)) << std::hex << static_cast<unsigned>(c);
}

// faceOffsets gets only the first kFontHeaderBytes, so the collection's face offsets must come
// from its header alone; the test skips when the file is not installed.
TEST(FontTables, EveryFaceOfACollection) {
  const std::filesystem::path path = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";
  std::ifstream in(path, std::ios::binary);
  if (!in) GTEST_SKIP() << path << " is not installed";
  std::vector<char> chars{std::istreambuf_iterator<char>(in), {}};
  const std::span<const std::byte> file = std::as_bytes(std::span(chars));
  const std::vector<std::uint32_t> faces = faceOffsets(file.first(kFontHeaderBytes));
  ASSERT_EQ(faces.size(), 2u);
  for (const std::uint32_t face : faces) {
    const Bytes subtable = subtableOf(file, face);
    EXPECT_TRUE(subtableHas(subtable, U'\u6F22'));
    EXPECT_TRUE(subtableHas(subtable, U'A'));
    EXPECT_FALSE(subtableHas(subtable, U'\uFDD0'));
  }
}

// For every length short of the whole directory, a cmap record may only be found from 28 bytes on,
// that is a 12-byte header plus one 16-byte record.
TEST(FontTables, BytesCutShortNeverReadPastTheirEnd) {
  const Resource font = defaultTheme()->Font(TextStyle{});
  const std::span<const std::byte> file = font.content;
  const auto size = directorySize(file);
  ASSERT_TRUE(size);
  for (std::size_t n = 0; n < *size; ++n) {
    const auto cmap = findCmap(file.first(n));
    EXPECT_TRUE(!cmap || n >= 28) << n;  // a record needs the header and 16 bytes
  }
  const auto cmap = findCmap(file.first(*size));
  ASSERT_TRUE(cmap);
  const auto table = file.subspan(cmap->offset, cmap->length);
  // Table prefixes every 97 bytes, and each subtable cut at about eight lengths (step size/7+1, so
  // 0 when empty); the results are not checked, the calls only have to stay within their spans.
  for (std::size_t n = 0; n < table.size(); n += 97) {
    const Bytes subtable = unicodeSubtable(table.first(n));
    for (std::size_t cut = 0; cut <= subtable.size(); cut += subtable.size() / 7 + 1)
      for (char32_t c : {U'A', U'\u2422', U'\uFFFD'})
        subtableHas(std::span(subtable).first(cut), c);
  }
}

TEST(FontTables, MadeUpHeadersAndSubtables) {
  // Each int becomes one byte, so a made-up table is written out byte by byte.
  const auto bytes = [](std::initializer_list<int> values) {
    Bytes b;
    for (int v : values) b.push_back(static_cast<std::byte>(v));
    return b;
  };
  // A 'wOFF' tag names neither a single face nor a collection, so no face offset is found.
  EXPECT_TRUE(faceOffsets(bytes({'w', 'O', 'F', 'F', 0, 0, 0, 0, 0, 0, 0, 0})).empty());
  // A collection that announces more faces than its header holds.
  EXPECT_EQ(
      faceOffsets(bytes({'t', 't', 'c', 'f', 0, 1, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 40})),
      std::vector<std::uint32_t>{40});
  // Format 12, one group U+0041-U+005A from glyph 1, then one claiming 2^32-1 groups.
  const Bytes good = bytes(
      {0, 12, 0, 0, 0, 0, 0, 28, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0x41, 0, 0, 0, 0x5A, 0, 0, 0, 1});
  // Bytes 0-1 give format 12, 4-7 the length 28, 12-15 the group count 1, then the group start
  // 0x41, end 0x5A and glyph 1; 'a' (0x61) lies outside it.
  EXPECT_TRUE(subtableHas(good, U'A'));
  EXPECT_TRUE(subtableHas(good, U'Z'));
  EXPECT_FALSE(subtableHas(good, U'a'));
  Bytes huge = good;
  // Only the group count changes, to 0xFFFFFFFF; the first group is still intact, yet 'A' is not
  // found, so a count the length cannot hold is not read.
  huge[12] = huge[13] = huge[14] = huge[15] = std::byte{0xFF};
  EXPECT_FALSE(subtableHas(huge, U'A'));
  // Format 4 claiming 32767 segments in 14 bytes.
  EXPECT_FALSE(subtableHas(bytes({0, 4, 0, 14, 0, 0, 0xFF, 0xFE, 0, 0, 0, 0, 0, 0}), U'A'));
}

}  // namespace
}  // namespace toolkit::driver
