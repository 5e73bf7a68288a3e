/*
 * Turns tagged UTF-8 text into coloured code points, or into the same text without its tags.
 * ParseMarkup and StripMarkup both stop at each '[' and ask ReadTag whether a tag starts there, so
 * they agree on what is a tag. A bracket that ReadTag turns down is ordinary text. ParseMarkup
 * decodes the other bytes with DecodeUtf8 and keeps open colours on a stack, while StripMarkup
 * copies them as they are.
 */
#include "widgets/markup.hpp"

#include <array>

namespace widgets {
namespace {

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Each pair of digits fills one channel: "80" gives 8 * 16 + 0 = 128, or about 0.502. Six digits
// leave out[3] as the caller set it. On failure out may be partly written, so ReadTag drops it.
bool ParseHex(std::string_view s, std::array<float, 4>& out) {
    for (size_t i = 0; i + 1 < s.size(); i += 2) {
        int hi = HexDigit(s[i]), lo = HexDigit(s[i + 1]);
        if (hi < 0 || lo < 0) return false;
        out[i / 2] = float(hi * 16 + lo) / 255.f;
    }
    return true;
}

enum class TagKind { None, Color, ColorAlpha, Pop, Style };

struct Tag {
    TagKind kind = TagKind::None;
    size_t length = 0;
    std::array<float, 4> rgba{1, 1, 1, 1};
};

// The tag starting at text[at] (a '['), if it is one we consume.
Tag ReadTag(std::string_view text, size_t at) {
    size_t close = text.find(']', at + 1);
    // The longest tag, eight hex digits, has close - at = 9. An empty Tag has kind None, which
    // tells the caller to keep the bracket as text.
    if (close == std::string_view::npos || close - at > 10) return {};
    std::string_view body = text.substr(at + 1, close - at - 1);
    Tag tag;
    tag.length = close - at + 1;
    if (body == "-") {
        tag.kind = TagKind::Pop;
        return tag;
    }
    static constexpr std::string_view kStyles[] = {"b", "i", "u", "s", "sub", "sup"};
    std::string_view name = !body.empty() && body[0] == '/' ? body.substr(1) : body;
    for (std::string_view s : kStyles)
        if (name == s) {
            tag.kind = TagKind::Style;
            return tag;
        }
    if ((body.size() == 6 || body.size() == 8) && ParseHex(body, tag.rgba)) {
        tag.kind = body.size() == 6 ? TagKind::Color : TagKind::ColorAlpha;
        return tag;
    }
    return {};
}

// One code point at text[i]; advances i. Overlong forms and surrogates read as U+FFFD.
char32_t DecodeUtf8(std::string_view text, size_t& i) {
    const auto b0 = static_cast<unsigned char>(text[i]);
    if (b0 < 0x80) {
        ++i;
        return b0;
    }
    int extra = b0 >= 0xF8 ? -1 : b0 >= 0xF0 ? 3 : b0 >= 0xE0 ? 2 : b0 >= 0xC2 ? 1 : -1;
    // A bad lead byte or a cut-off sequence uses up one byte only, so decoding resumes at the very
    // next byte and a following '[' is still seen.
    if (extra < 0 || i + size_t(extra) >= text.size()) {
        ++i;
        return 0xFFFD;
    }
    // The mask keeps the lead byte's payload: 0x1F, 0x0F or 0x07 for one, two or three
    // continuation bytes. E2 82 AC goes 0x2, 0x82, 0x20AC.
    char32_t cp = b0 & (0x3F >> extra);
    for (int k = 1; k <= extra; ++k) {
        const auto b = static_cast<unsigned char>(text[i + size_t(k)]);
        if ((b & 0xC0) != 0x80) {
            ++i;
            return 0xFFFD;
        }
        cp = (cp << 6) | (b & 0x3F);
    }
    static constexpr char32_t kMin[] = {0, 0x80, 0x800, 0x10000};
    i += size_t(extra) + 1;
    if (cp < kMin[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0xFFFD;
    return cp;
}

}  // namespace

std::vector<MarkupChar> ParseMarkup(std::string_view text, engine::Color base, bool encoding) {
    std::vector<MarkupChar> out;
    out.reserve(text.size());
    // Raw tag colours; the bottom is base with an alpha of 1, multiplied by base's alpha on use.
    std::vector<engine::Color> stack{engine::Color(base.r, base.g, base.b, 1)};
    for (size_t i = 0; i < text.size();) {
        if (encoding && text[i] == '[') {
            Tag tag = ReadTag(text, i);
            if (tag.kind != TagKind::None) {
                if (tag.kind == TagKind::Pop) {
                    // The bottom entry stays, so a surplus "[-]" is consumed without effect and
                    // stack.back() is valid.
                    if (stack.size() > 1) stack.pop_back();
                } else if (tag.kind == TagKind::Color || tag.kind == TagKind::ColorAlpha) {
                    // The inherited alpha is the raw one. With base alpha 0.5, a tag alpha of
                    // 0.502 prints at 0.251, and a six-digit tag after it also prints at 0.251,
                    // not half of that again.
                    float a = tag.kind == TagKind::ColorAlpha ? tag.rgba[3] : stack.back().a;
                    stack.emplace_back(tag.rgba[0], tag.rgba[1], tag.rgba[2], a);
                }
                i += tag.length;
                continue;
            }
        }
        MarkupChar c;
        c.begin = i;
        c.code = DecodeUtf8(text, i);
        c.end = i;
        const engine::Color& top = stack.back();
        c.color = engine::Color(top.r, top.g, top.b, top.a * base.a);
        out.push_back(c);
    }
    return out;
}

std::string StripMarkup(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        if (text[i] == '[') {
            Tag tag = ReadTag(text, i);
            if (tag.kind != TagKind::None) {
                i += tag.length;
                continue;
            }
        }
        // Copying single bytes cannot mistake part of a character for a tag, because UTF-8
        // continuation bytes are 0x80 or above.
        out += text[i++];
    }
    return out;
}

}  // namespace widgets
