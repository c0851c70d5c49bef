// Damaged fonts: copies of the game's own font with a few bytes changed in a
// table the font reader would trust. Each copy is refused with a report and
// leaves every text blank, as a missing font does; copies that are only
// unusual (a different character map chosen) still pack.
#include <gtest/gtest.h>

#include <stb_truetype.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "file_io.h"
#include "font_check.h"
#include "storage.h"
#include "test_support.h"
#include "ui_text.h"

namespace {

// The font file with the offsets a damage needs; big-endian edits in place.
struct FontBytes {
    std::vector<uint8_t> bytes;

    uint32_t Read(size_t at, int count) const {
        uint32_t value = 0;
        for (int i = 0; i < count; ++i) value = (value << 8) | bytes.at(at + i);
        return value;
    }
    void Write(size_t at, int count, uint32_t value) {
        for (int i = count - 1; i >= 0; --i, value >>= 8) bytes.at(at + i) = static_cast<uint8_t>(value);
    }
    size_t Table(const char* tag) const {
        for (size_t i = 0, count = Read(4, 2); i < count; ++i)
            if (std::memcmp(&bytes[12 + 16 * i], tag, 4) == 0) return Read(12 + 16 * i + 8, 4);
        ADD_FAILURE() << "no " << tag << " table";
        return 0;
    }
    uint32_t GlyphOf(char c) const {
        stbtt_fontinfo info;
        EXPECT_NE(stbtt_InitFont(&info, bytes.data(), 0), 0);
        return static_cast<uint32_t>(stbtt_FindGlyphIndex(&info, c));
    }
    bool LongOffsets() const { return Read(Table("head") + 50, 2) == 1; }
    size_t LocaEntry(uint32_t glyph) const { return Table("loca") + glyph * (LongOffsets() ? 4 : 2); }
    uint32_t GlyphOffset(uint32_t glyph) const {
        return LongOffsets() ? Read(LocaEntry(glyph), 4) : 2 * Read(LocaEntry(glyph), 2);
    }
    void SetGlyphOffset(uint32_t glyph, uint32_t offset) {
        if (LongOffsets())
            Write(LocaEntry(glyph), 4, offset);
        else
            Write(LocaEntry(glyph), 2, offset / 2);
    }
    size_t Glyph(char c) const { return Table("glyf") + GlyphOffset(GlyphOf(c)); }
    // The encoding record of a character map; the reader picks the last
    // Unicode one in the list, 3/10 in this font.
    size_t RecordOf(uint32_t platform, uint32_t encoding) const {
        const size_t cmap = Table("cmap");
        for (size_t i = 0, count = Read(cmap + 2, 2); i < count; ++i) {
            const size_t record = cmap + 4 + 8 * i;
            if (Read(record, 2) == platform && Read(record + 2, 2) == encoding) return record;
        }
        ADD_FAILURE() << "no character map " << platform << "/" << encoding;
        return 0;
    }
    size_t Subtable(size_t record) const { return Table("cmap") + Read(record + 4, 4); }
    // Makes the reader pick the format 4 map; returns where it starts.
    size_t ChooseSegmentMap() {
        const size_t full = RecordOf(3, 10), bmp = RecordOf(3, 1);
        Write(full + 4, 4, Read(bmp + 4, 4));
        EXPECT_EQ(Read(Subtable(full), 2), 4u);
        return Subtable(full);
    }
    // The index of the format 4 segment that holds character c.
    uint32_t SegmentOf(size_t map, char c) const {
        const uint32_t segments = Read(map + 6, 2) / 2;
        for (uint32_t s = 0; s < segments; ++s)
            if (Read(map + 14 + 2 * s, 2) >= static_cast<uint8_t>(c)) return s;
        return 0;
    }
};

struct Damage {
    const char* what;
    std::function<void(FontBytes&)> apply;
};

const std::vector<Damage>& Damages() {
    static const std::vector<Damage> damages = {
        {"the loca entry of A points far past glyf", [](FontBytes& f) { f.SetGlyphOffset(f.GlyphOf('A'), 0x7ffffff0); }},
        {"the loca entries run backwards after A",
         [](FontBytes& f) { f.SetGlyphOffset(f.GlyphOf('A') + 1, f.GlyphOffset(f.GlyphOf('A')) - 4); }},
        {"maxp counts more glyphs than loca holds", [](FontBytes& f) { f.Write(f.Table("maxp") + 4, 2, 0xffff); }},
        {"hhea has no long metrics", [](FontBytes& f) { f.Write(f.Table("hhea") + 34, 2, 0); }},
        {"hhea has more long metrics than glyphs",
         [](FontBytes& f) { f.Write(f.Table("hhea") + 34, 2, f.Read(f.Table("maxp") + 4, 2) + 1); }},
        {"the ascent equals the descent",
         [](FontBytes& f) { f.Write(f.Table("hhea") + 4, 2, f.Read(f.Table("hhea") + 6, 2)); }},
        {"head names an unknown loca format", [](FontBytes& f) { f.Write(f.Table("head") + 50, 2, 7); }},
        {"the table directory counts more tables than the file holds", [](FontBytes& f) { f.Write(4, 2, 0xffff); }},
        {"the character map starts past the cmap table",
         [](FontBytes& f) { f.Write(f.RecordOf(3, 10) + 4, 4, 0x7ffffff0); }},
        {"the character map counts more groups than it holds",
         [](FontBytes& f) { f.Write(f.Subtable(f.RecordOf(3, 10)) + 12, 4, 0x0fffffff); }},
        {"A maps to a glyph past the glyph count",
         [](FontBytes& f) {
             const size_t map = f.Subtable(f.RecordOf(3, 10));
             for (size_t g = 0, groups = f.Read(map + 12, 4); g < groups; ++g) {
                 const size_t group = map + 16 + 12 * g;
                 if (f.Read(group, 4) <= 'A' && 'A' <= f.Read(group + 4, 4)) f.Write(group + 8, 4, 0xfff0);
             }
         }},
        {"the segment map's search header is wrong",
         [](FontBytes& f) { f.Write(f.ChooseSegmentMap() + 8, 2, 0xfffe); }},
        {"the segment of A points its glyph array past cmap",
         [](FontBytes& f) {
             const size_t map = f.ChooseSegmentMap();
             const uint32_t segments = f.Read(map + 6, 2) / 2;
             f.Write(map + 16 + 6 * segments + 2 * f.SegmentOf(map, 'A'), 2, 0xfff0);
         }},
        {"the last contour of A ends past its points",
         [](FontBytes& f) {
             const size_t glyph = f.Glyph('A');
             f.Write(glyph + 10 + 2 * f.Read(glyph, 2) - 2, 2, 0xfffe);
         }},
        {"A is a composite made of itself",
         [](FontBytes& f) {
             const size_t glyph = f.Glyph('A');
             const uint32_t self = f.GlyphOf('A');
             f.Write(glyph, 2, 0xffff);       // contours: composite
             f.Write(glyph + 10, 2, 2);       // one part placed by x, y bytes
             f.Write(glyph + 12, 2, self);    // the part is A again
             f.Write(glyph + 14, 2, 0);
         }},
        {"the bounding box of A is inside out",
         [](FontBytes& f) {
             const size_t glyph = f.Glyph('A');
             const uint32_t x_min = f.Read(glyph + 2, 2);
             f.Write(glyph + 2, 2, f.Read(glyph + 6, 2));
             f.Write(glyph + 6, 2, x_min);
         }},
    };
    return damages;
}

class DamagedFont : public ::testing::Test {
protected:
    void SetUp() override {
        root_.InitStorage();
        const auto bytes = ReadFileCapped(Storage::FONTS / "ack.ttf", 64u << 20);
        ASSERT_TRUE(bytes.has_value()) << "the build's font is missing";
        intact_.bytes = *bytes;
    }

    FontAtlasData Pack(const FontBytes& font, std::string& report) {
        const std::filesystem::path path = root_.Path() / "copy.ttf";
        WriteAllBytes(path, font.bytes);
        ::testing::internal::CaptureStderr();
        FontAtlasData atlas = PackFontAtlas(path);
        report = ::testing::internal::GetCapturedStderr();
        return atlas;
    }

    TempDataRoot root_;
    FontBytes intact_;
};

TEST_F(DamagedFont, IsRefusedWithAReportAndDrawsBlank) {
    for (const Damage& damage : Damages()) {
        SCOPED_TRACE(damage.what);
        FontBytes copy = intact_;
        damage.apply(copy);
        ASSERT_NE(copy.bytes, intact_.bytes);
        EXPECT_FALSE(FontDamage(copy.bytes, FONT_FIRST_CHAR, FONT_CHAR_COUNT).empty());
        std::string report;
        const FontAtlasData atlas = Pack(copy, report);
        EXPECT_FALSE(atlas.font_loaded);
        EXPECT_NE(report.find("stbtt_InitFont() Failed!"), std::string::npos) << report;
        EXPECT_TRUE(std::all_of(atlas.packed_chars.begin(), atlas.packed_chars.end(),
                                [](const stbtt_packedchar& p) { return p.xadvance == 0.0f && p.x1 == 0; }));
        EXPECT_TRUE(std::all_of(atlas.bitmap.begin(), atlas.bitmap.end(), [](uint8_t v) { return v == 0; }));
    }
}

TEST_F(DamagedFont, SoundCopiesStillPack) {
    FontBytes segment_mapped = intact_;
    segment_mapped.ChooseSegmentMap();
    for (const FontBytes* font : {&intact_, &segment_mapped}) {
        EXPECT_EQ(FontDamage(font->bytes, FONT_FIRST_CHAR, FONT_CHAR_COUNT), "");
        std::string report;
        const FontAtlasData atlas = Pack(*font, report);
        EXPECT_TRUE(atlas.font_loaded) << report;
        EXPECT_TRUE(atlas.all_glyphs_fit);
        EXPECT_GT(atlas.packed_chars['A' - FONT_FIRST_CHAR].xadvance, 0.0f);
    }
}

}  // namespace
