/*
 * Cuts a line into fields one at a time and, in the other direction, quotes a value so that it
 * survives that cut. seek_old drives the reading and -1 ends it; seek_new marks the separator just
 * passed, from which GetText takes the unread rest. CPC writes the quoting that NextToken undoes,
 * so the two must change together.
 */
#include "net/msg_paser.hpp"

#include <climits>

namespace {

constexpr char kQuote = '`';
constexpr char kEscape = '\\';

int Normalize(int index) { return index < 0 ? -1 : index; }

std::string Unescape(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size(); ++i) {
        // Only a backslash before a backquote is dropped; any other backslash is kept as text,
        // because CPC escapes backquotes alone.
        if (s[i] == kEscape && i + 1 < s.size() && s[i + 1] == kQuote) {
            out += kQuote;
            ++i;
        } else {
            out += s[i];
        }
    }
    return out;
}

}  // namespace

MSG_paser::MSG_paser(std::string text, int Seek) { SetText(std::move(text), Seek); }

void MSG_paser::SetText(std::string text, int Seek) {
    while (!text.empty() && text.back() == '\0') text.pop_back();
    // Indices are ints; a longer text is cut rather than overflowing them.
    if (text.size() > size_t(INT_MAX) - 2) text.resize(size_t(INT_MAX) - 2);
    Text = std::move(text);
    SetSeek(Seek);
}

void MSG_paser::SetSeek(int index) { seek_old = seek_new = Normalize(index); }

std::string MSG_paser::NextToken() {
    if (seek_old == -1) return "";
    const int len = int(Text.size());
    if (seek_old > len) {
        // A start index beyond the text: nothing more.
        seek_old = -1;
        return "";
    }
    std::string field;
    if (seek_old + 1 < len && Text[size_t(seek_old)] == kQuote) {
        const int start = seek_old + 1;
        seek_old = start;
        int close = -1;
        for (int q = start; q < len; ++q) {
            if (Text[size_t(q)] != kQuote) continue;
            if (Text[size_t(q - 1)] == kEscape) continue;
            // A backquote closes the field only when the separator or the end of the text follows
            // it, so a stray one inside stays part of the field.
            if (q == len - 1 || Text[size_t(q + 1)] == parser) {
                close = q;
                break;
            }
        }
        if (close >= 0) {
            // For `a|b`|c the closing backquote is at 4: the field is a|b, seek_new becomes 5 and
            // seek_old 6.
            field = Unescape(std::string_view(Text).substr(size_t(start), size_t(close - start)));
            seek_new = close + 1;
            // A quoted field that ended the text was the last one: readers that stop at -1 stop.
            seek_old = close == len - 1 ? -1 : close + 2;
        } else {
            // Without a closing backquote the rest of the text is taken raw, escapes included, and
            // the reading ends.
            field = Text.substr(size_t(start));
            seek_old = seek_new = -1;
        }
    } else {
        const size_t p = Text.find(parser, size_t(seek_old));
        if (p != std::string::npos) {
            field = Text.substr(size_t(seek_old), p - size_t(seek_old));
            seek_new = int(p);
            seek_old = int(p) + 1;
        } else {
            // After a trailing separator seek_old equals the length, so "a|" gives "a" and then
            // one empty field.
            field = Text.substr(size_t(seek_old));
            seek_old = seek_new = -1;
        }
    }
    Token = field;
    return field;
}

void MSG_paser::Skip(int _skip_count) {
    for (int i = 0; i < _skip_count; ++i) NextToken();
}

std::string MSG_paser::GetText() const {
    if (seek_new + 1 > int(Text.size())) return "";
    return Text.substr(size_t(seek_new + 1));
}

void MSG_paser::SetParser(char _parser) { parser = _parser; }

namespace net {

std::string CPC(std::string_view _val) {
    if (_val.find(kQuote) == std::string_view::npos && _val.find('|') == std::string_view::npos)
        return std::string(_val);
    std::string out;
    out.reserve(_val.size() + 4);
    out += kQuote;
    for (char c : _val) {
        if (c == kQuote) out += kEscape;
        out += c;
    }
    out += kQuote;
    return out;
}

bool CanQuote(std::string_view value) {
    if (value.find('\0') != std::string_view::npos) return false;
    const bool quoted = value.find(kQuote) != std::string_view::npos || value.find('|') != std::string_view::npos;
    // A value that needs no quoting may end with a backslash, since CPC passes it unchanged.
    return !(quoted && !value.empty() && value.back() == kEscape);
}

}  // namespace net
