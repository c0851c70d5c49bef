// font_check.cpp: see font_check.h. Every read is tested against the range it
// must stay in before it is made; the checks follow the reads stb_truetype
// makes while it packs glyphs.
#include "font_check.h"

#include <stb_truetype.h>

#include <algorithm>
#include <array>
#include <optional>

namespace {

using Bytes = std::vector<uint8_t>;

constexpr uint32_t TRUETYPE_VERSION = 0x00010000;
constexpr uint32_t APPLE_TRUETYPE_VERSION = 0x74727565;  // "true"
constexpr size_t DIRECTORY_HEADER = 12, DIRECTORY_RECORD = 16;
constexpr int MAX_PART_DEPTH = 8;        // composite glyphs made of composite glyphs
constexpr uint32_t MAX_DRAWN_PARTS = 4096;  // outlines one glyph expands to

// Composite glyph part flags.
constexpr uint16_t ARGS_ARE_WORDS = 1, ARGS_ARE_XY = 2, HAS_SCALE = 8, MORE_PARTS = 32, HAS_XY_SCALE = 64,
                   HAS_TWO_BY_TWO = 128;
// Simple glyph point flags.
constexpr uint8_t X_SHORT = 2, Y_SHORT = 4, REPEAT = 8, X_SAME = 16, Y_SAME = 32;

uint32_t Read(const Bytes& bytes, size_t at, int count) {
    uint32_t value = 0;
    for (int i = 0; i < count; ++i) value = (value << 8) | bytes[at + static_cast<size_t>(i)];
    return value;
}

int32_t ReadSigned16(const Bytes& bytes, size_t at) { return static_cast<int16_t>(Read(bytes, at, 2)); }

// Bytes [begin, end) of the file.
struct Range {
    size_t begin = 0, end = 0;
    bool Holds(size_t at, uint64_t count) const { return at >= begin && at <= end && count <= end - at; }
    size_t Length() const { return end - begin; }
};

struct Tables {
    Range cmap, head, hhea, hmtx, loca, glyf, maxp;
};

struct Font {
    const Bytes& bytes;
    Tables tables;
    uint32_t glyph_count = 0;
    bool long_offsets = false;
};

std::string Tag(uint32_t tag) {
    return {static_cast<char>(tag >> 24), static_cast<char>(tag >> 16), static_cast<char>(tag >> 8),
            static_cast<char>(tag)};
}

// The first table of each needed tag, as the reader finds them.
std::string ReadDirectory(const Bytes& font, Tables& tables) {
    if (font.size() < DIRECTORY_HEADER) return "the file is too short for a font";
    const uint32_t version = Read(font, 0, 4);
    if (version != TRUETYPE_VERSION && version != APPLE_TRUETYPE_VERSION) return "not a TrueType outline font";
    const size_t count = Read(font, 4, 2);
    if (DIRECTORY_HEADER + count * DIRECTORY_RECORD > font.size()) return "the table directory runs past the file";
    const std::array<std::pair<const char*, Range*>, 7> wanted = {{{"cmap", &tables.cmap},
                                                                   {"head", &tables.head},
                                                                   {"hhea", &tables.hhea},
                                                                   {"hmtx", &tables.hmtx},
                                                                   {"loca", &tables.loca},
                                                                   {"glyf", &tables.glyf},
                                                                   {"maxp", &tables.maxp}}};
    std::array<bool, 7> found{};
    for (size_t i = 0; i < count; ++i) {
        const size_t record = DIRECTORY_HEADER + i * DIRECTORY_RECORD;
        const std::string tag = Tag(Read(font, record, 4));
        const uint64_t offset = Read(font, record + 8, 4), length = Read(font, record + 12, 4);
        if (offset + length > font.size()) return "the " + tag + " table runs past the file";
        for (size_t w = 0; w < wanted.size(); ++w) {
            if (found[w] || tag != wanted[w].first) continue;
            *wanted[w].second = {static_cast<size_t>(offset), static_cast<size_t>(offset + length)};
            found[w] = true;
        }
    }
    for (size_t w = 0; w < wanted.size(); ++w)
        if (!found[w]) return std::string("there is no ") + wanted[w].first + " table";
    return {};
}

std::string CheckMetrics(Font& font) {
    const Bytes& b = font.bytes;
    const Tables& t = font.tables;
    if (t.head.Length() < 54) return "the head table is short";
    const uint32_t loca_format = Read(b, t.head.begin + 50, 2);
    if (loca_format > 1) return "the glyph offsets have an unknown format";
    font.long_offsets = loca_format == 1;
    if (t.maxp.Length() < 6) return "the maxp table is short";
    font.glyph_count = Read(b, t.maxp.begin + 4, 2);
    if (font.glyph_count == 0) return "the font has no glyphs";
    if (t.hhea.Length() < 36) return "the hhea table is short";
    if (ReadSigned16(b, t.hhea.begin + 4) - ReadSigned16(b, t.hhea.begin + 6) <= 0)
        return "the font's ascent does not lie above its descent";
    const uint32_t long_metrics = Read(b, t.hhea.begin + 34, 2);
    if (long_metrics == 0 || long_metrics > font.glyph_count) return "the horizontal metrics count is out of range";
    if (t.hmtx.Length() < 4ull * long_metrics + 2ull * (font.glyph_count - long_metrics))
        return "the hmtx table is shorter than its glyphs need";
    return {};
}

uint64_t GlyphOffset(const Font& font, uint32_t glyph) {
    const size_t begin = font.tables.loca.begin;
    return font.long_offsets ? Read(font.bytes, begin + 4ull * glyph, 4) : 2ull * Read(font.bytes, begin + 2ull * glyph, 2);
}

std::string CheckGlyphOffsets(const Font& font) {
    const uint64_t entry = font.long_offsets ? 4 : 2;
    if (font.tables.loca.Length() < (font.glyph_count + 1ull) * entry) return "the loca table is shorter than its glyphs need";
    uint64_t previous = 0;
    for (uint32_t glyph = 0; glyph <= font.glyph_count; ++glyph) {
        const uint64_t offset = GlyphOffset(font, glyph);
        if (offset < previous) return "the glyph offsets run backwards at glyph " + std::to_string(glyph);
        previous = offset;
    }
    if (previous > font.tables.glyf.Length()) return "the glyph offsets run past the glyf table";
    return {};
}

// The subtable the reader uses: the last Unicode one in the list.
std::optional<size_t> UnicodeSubtable(const Bytes& b, const Range& cmap) {
    std::optional<size_t> chosen;
    const size_t count = Read(b, cmap.begin + 2, 2);
    for (size_t i = 0; i < count; ++i) {
        const size_t record = cmap.begin + 4 + 8 * i;
        const uint32_t platform = Read(b, record, 2), encoding = Read(b, record + 2, 2);
        if (platform == 0 || (platform == 3 && (encoding == 1 || encoding == 10)))
            chosen = cmap.begin + Read(b, record + 4, 4);
    }
    return chosen;
}

// A segment map: its binary search must be the one its segment count asks for,
// and every glyph array it points into must lie in the table.
std::string CheckSegmentMap(const Bytes& b, const Range& map) {
    if (!map.Holds(map.begin, 14)) return "the character map is short";
    const uint32_t segments = Read(b, map.begin + 6, 2) / 2;
    if (segments == 0 || !map.Holds(map.begin, 16ull + 8ull * segments)) return "the character map's segments do not fit";
    uint32_t power = 1, exponent = 0;
    while (power * 2 <= segments) power *= 2, ++exponent;
    if (Read(b, map.begin + 8, 2) / 2 != power || Read(b, map.begin + 10, 2) != exponent ||
        Read(b, map.begin + 12, 2) / 2 != segments - power)
        return "the character map's search header does not match its segments";
    const size_t ends = map.begin + 14, starts = ends + 2 * segments + 2, range_offsets = starts + 4 * segments;
    for (uint32_t s = 0; s < segments; ++s) {
        const uint32_t first = Read(b, starts + 2 * s, 2), last = Read(b, ends + 2 * s, 2);
        const size_t at = range_offsets + 2 * s;
        const uint32_t offset = Read(b, at, 2);
        if (offset != 0 && first <= last && !map.Holds(at + offset, 2ull * (last - first) + 2))
            return "the character map points past its glyph array";
    }
    return {};
}

std::string CheckCharacterMap(const Bytes& b, const Range& cmap) {
    if (cmap.Length() < 4 || !cmap.Holds(cmap.begin, 4ull + 8ull * Read(b, cmap.begin + 2, 2)))
        return "the cmap table is short";
    const std::optional<size_t> subtable = UnicodeSubtable(b, cmap);
    if (!subtable) return "there is no Unicode character map";
    const Range map{*subtable, cmap.end};
    if (!cmap.Holds(map.begin, 2)) return "the character map lies outside the cmap table";
    switch (Read(b, map.begin, 2)) {
        case 0:
            if (!map.Holds(map.begin, 6) || !map.Holds(map.begin, Read(b, map.begin + 2, 2)))
                return "the character map is short";
            return {};
        case 4: return CheckSegmentMap(b, map);
        case 6:
            if (!map.Holds(map.begin, 10) || !map.Holds(map.begin, 10ull + 2ull * Read(b, map.begin + 8, 2)))
                return "the character map is short";
            return {};
        case 12:
        case 13:
            if (!map.Holds(map.begin, 16) || !map.Holds(map.begin, 16ull + 12ull * Read(b, map.begin + 12, 4)))
                return "the character map's groups do not fit";
            return {};
        default: return "the character map has a format the reader cannot use";
    }
}

// Walks the contours, flags and coordinates of a simple glyph inside its bytes.
std::string CheckSimpleGlyph(const Bytes& b, const Range& glyph, uint32_t contours) {
    const size_t end_points = glyph.begin + 10;
    if (!glyph.Holds(end_points, 2ull * contours + 2)) return "its contour list does not fit";
    int64_t previous = -1;
    for (uint32_t c = 0; c < contours; ++c) {
        const int64_t end_point = Read(b, end_points + 2 * c, 2);
        if (end_point <= previous) return "its contour ends do not rise";
        previous = end_point;
    }
    size_t at = end_points + 2 * contours;
    at += 2 + Read(b, at, 2);  // the instructions are skipped
    uint64_t coordinate_bytes = 0;
    uint32_t repeats = 0;
    uint8_t flags = 0;
    for (int64_t point = 0; point <= previous; ++point) {
        if (repeats == 0) {
            if (!glyph.Holds(at, 1)) return "its point flags run past it";
            flags = b[at++];
            if (flags & REPEAT) {
                if (!glyph.Holds(at, 1)) return "its point flags run past it";
                repeats = b[at++];
            }
        } else {
            --repeats;
        }
        coordinate_bytes += (flags & X_SHORT) ? 1 : (flags & X_SAME) ? 0 : 2;
        coordinate_bytes += (flags & Y_SHORT) ? 1 : (flags & Y_SAME) ? 0 : 2;
    }
    if (!glyph.Holds(at, coordinate_bytes)) return "its coordinates run past it";
    return {};
}

class GlyphChecker {
public:
    explicit GlyphChecker(const Font& font) : font_(font), drawn_parts_(font.glyph_count, 0) {}

    // Checks a glyph and its parts; `parts` returns how many outlines it expands to.
    std::string Check(uint32_t glyph, int depth, uint32_t& parts) {
        if (glyph >= font_.glyph_count) return "a character maps to glyph " + std::to_string(glyph) + " of " +
                                               std::to_string(font_.glyph_count);
        if (drawn_parts_[glyph] != 0) {
            parts = drawn_parts_[glyph];
            return {};
        }
        std::string damage = CheckOutline(glyph, depth, parts);
        if (!damage.empty()) return "glyph " + std::to_string(glyph) + ": " + damage;
        drawn_parts_[glyph] = parts;
        return {};
    }

private:
    std::string CheckOutline(uint32_t glyph, int depth, uint32_t& parts) {
        const Bytes& b = font_.bytes;
        const size_t glyf = font_.tables.glyf.begin;
        const Range range{glyf + GlyphOffset(font_, glyph), glyf + GlyphOffset(font_, glyph + 1)};
        parts = 1;
        if (range.Length() == 0) return {};
        if (!range.Holds(range.begin, 10)) return "it is shorter than its header";
        if (ReadSigned16(b, range.begin + 2) > ReadSigned16(b, range.begin + 6) ||
            ReadSigned16(b, range.begin + 4) > ReadSigned16(b, range.begin + 8))
            return "its bounding box is inside out";
        const int32_t contours = ReadSigned16(b, range.begin);
        if (contours == 0) return {};
        if (contours > 0) return CheckSimpleGlyph(b, range, static_cast<uint32_t>(contours));
        if (depth >= MAX_PART_DEPTH) return "its parts nest too deep";
        return CheckComposite(range, depth, parts);
    }

    std::string CheckComposite(const Range& range, int depth, uint32_t& parts) {
        const Bytes& b = font_.bytes;
        size_t at = range.begin + 10;
        parts = 0;
        uint32_t flags = MORE_PARTS;
        while (flags & MORE_PARTS) {
            if (!range.Holds(at, 4)) return "its part list runs past it";
            flags = Read(b, at, 2);
            const uint32_t part = Read(b, at + 2, 2);
            if (!(flags & ARGS_ARE_XY)) return "it places a part by matching points";
            const size_t transform = (flags & HAS_SCALE) ? 2 : (flags & HAS_XY_SCALE) ? 4 : (flags & HAS_TWO_BY_TWO) ? 8 : 0;
            const size_t length = 4 + ((flags & ARGS_ARE_WORDS) ? 4 : 2) + transform;
            if (!range.Holds(at, length)) return "its part list runs past it";
            at += length;
            uint32_t part_parts = 0;
            std::string damage = Check(part, depth + 1, part_parts);
            if (!damage.empty()) return damage;
            parts += part_parts;
            if (parts > MAX_DRAWN_PARTS) return "it expands to too many parts";
        }
        parts = std::max(parts, 1u);
        return {};
    }

    const Font& font_;
    std::vector<uint32_t> drawn_parts_;  // 0: not checked yet
};

}  // namespace

std::string FontDamage(const std::vector<uint8_t>& bytes, int first_char, int char_count) {
    Font font{bytes, {}};
    std::string damage = ReadDirectory(bytes, font.tables);
    if (damage.empty()) damage = CheckMetrics(font);
    if (damage.empty()) damage = CheckGlyphOffsets(font);
    if (damage.empty()) damage = CheckCharacterMap(bytes, font.tables.cmap);
    if (!damage.empty()) return damage;
    stbtt_fontinfo info;
    if (stbtt_InitFont(&info, bytes.data(), 0) == 0) return "the font reader refuses it";
    GlyphChecker glyphs(font);
    for (int c = first_char; c < first_char + char_count; ++c) {
        uint32_t parts = 0;
        damage = glyphs.Check(static_cast<uint32_t>(stbtt_FindGlyphIndex(&info, c)), 0, parts);
        if (!damage.empty()) return damage;
    }
    return {};
}
