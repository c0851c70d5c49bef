// font_check.h: decides whether a TrueType file is safe to hand to
// stb_truetype, which trusts every count and offset inside a font. Checked:
// the table directory; head, hhea, maxp and hmtx against each other; the
// character map subtable the reader picks; loca against glyf; and the outline
// of every glyph a range of characters reaches, composite parts included.
// Pure function of the bytes; any thread.
// Invariant: when the answer is empty, packing those characters reads only
// bytes inside the file and ends.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// What is wrong with the font for characters first_char .. first_char +
// char_count - 1, or an empty string when it can be packed.
std::string FontDamage(const std::vector<uint8_t>& font, int first_char, int char_count);
