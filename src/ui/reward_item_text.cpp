/*
 * Reads reward texts such as "gold:5,1001:2" for screens with different needs. The text is split
 * at commas and then into key and count: Cut does the second step strictly and throws without a
 * colon, while Pieces does its own cut and accepts a bare key. ItemRow turns a key into a table
 * row and reaches the table through the lookup it is handed.
 */
#include "ui/reward_item_text.hpp"

#include <algorithm>

#include "engine/log.hpp"
#include "engine/parse.hpp"
#include "engine/strings.hpp"
#include "ui/stm.hpp"

namespace ui::reward_text {

namespace {
constexpr char kPieceSeparator = ',';
constexpr char kCountSeparator = ':';

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

bool IsDecimalId(std::string_view key) {
    // The empty test is needed because all_of is true for an empty range, which would send an
    // empty key to the table.
    return !key.empty() && std::all_of(key.begin(), key.end(), [](char c) { return c >= '0' && c <= '9'; });
}

std::string TrimIf(std::string_view s, bool (*drop)(char)) {
    size_t b = 0, e = s.size();
    while (b < e && drop(s[b])) ++b;
    while (e > b && drop(s[e - 1])) --e;
    return std::string(s.substr(b, e - b));
}
}  // namespace

ItemLookup TableLookup() {
    return [](const std::string& id) { return STM::I().Table_FindRow("item", 0, id); };
}

Piece Cut(std::string_view piece) {
    // Parts after the second are dropped: "a:1:2" gives key "a" and count "1" here, while Pieces
    // keeps "1:2" as the count.
    const std::vector<std::string> parts = engine::Split(piece, kCountSeparator);
    if (parts.size() < 2) throw BadPiece("no ':' in the piece [" + std::string(piece) + "]");
    return {parts[0], parts[1]};
}

std::string TrimBlanks(std::string_view s) { return TrimIf(s, IsBlank); }
std::string TrimCommas(std::string_view s) {
    return TrimIf(s, [](char c) { return c == kPieceSeparator; });
}

std::optional<int> ItemRow(const std::string& key, const ItemLookup& lookup) {
    if (key == "gold") return 0;
    if (key == "gem") return 1;
    if (key == "heart") return 2;
    if (!IsDecimalId(key)) return std::nullopt;
    // Calling an empty std::function would throw, so a missing lookup counts as an id that is not
    // found.
    const int row = lookup ? lookup(key) : -1;
    if (row < 0) {
        engine::Log::Error("Design_AttachSlot 에러 {서버와 클라간 아이템 테이블 불일치 [id:" + key + "]}");
        return std::nullopt;
    }
    return row;
}

FirstItem FirstItemPiece(std::string_view text, const ItemLookup& lookup) {
    FirstItem out;
    for (const std::string& raw : engine::Split(text, kPieceSeparator)) {
        Piece p = Cut(raw);
        // Stored before the key is tested, so that "url:a,img:b" ends without a row but with the
        // count "b".
        out.count = p.count;
        if (auto row = ItemRow(p.key, lookup)) {
            out.row = row;
            return out;
        }
    }
    return out;
}

int LastPieceCount(std::string_view text, std::string* pieceSeen, std::string* keySeen) {
    const std::string trimmed = TrimCommas(TrimBlanks(text));
    // Blank pieces do not replace the last one: "gold:5, ," is trimmed to "gold:5, " and still
    // yields 5.
    std::string last;
    for (const std::string& raw : engine::Split(trimmed, kPieceSeparator))
        if (!TrimBlanks(raw).empty()) last = raw;
    last = TrimBlanks(last);
    if (last.empty()) return 0;
    // Both outputs are filled before the step that may throw, so a caller can name the bad piece
    // or key in its report. An empty text leaves them untouched.
    if (pieceSeen) *pieceSeen = last;
    const Piece p = Cut(last);
    if (keySeen) *keySeen = p.key;
    const auto n = engine::ParseInt<int>(p.count, 0, 1'000'000'000);
    if (!n) throw std::invalid_argument("the reward count [" + p.count + "] is not a decimal");
    return *n;
}

Attachment MailAttachment(std::string_view text) {
    Attachment out;
    for (const std::string& raw : engine::Split(TrimCommas(text), kPieceSeparator)) {
        if (raw.empty()) continue;
        try {
            Piece p = Cut(TrimBlanks(raw));
            const bool seen = std::any_of(out.pieces.begin(), out.pieces.end(),
                                          [&](const Piece& q) { return q.key == p.key; });
            if (!seen) out.pieces.push_back(std::move(p));
        } catch (const BadPiece& e) {
            out.error = e.what();
            break;
        }
    }
    return out;
}

std::vector<Piece> Pieces(std::string_view text) {
    std::vector<Piece> out;
    for (const std::string& raw : engine::Split(TrimCommas(text), kPieceSeparator)) {
        const std::string piece = TrimBlanks(raw);
        if (piece.empty()) continue;
        const size_t colon = piece.find(kCountSeparator);
        if (colon == std::string::npos)
            out.push_back({piece, ""});
        else
            out.push_back({piece.substr(0, colon), piece.substr(colon + 1)});
    }
    return out;
}

bool IsHostAndPath(std::string_view value) {
    if (value.empty()) return false;
    // Read as unsigned char, since bytes from 0x80 up could be negative as plain char and fail the
    // comparison with the space.
    for (unsigned char c : value)
        if (c <= ' ' || c == 0x7F || c == '@' || c == '\\') return false;
    const size_t slash = value.find('/');
    // Without a slash the position is npos and the whole value is the host. "a.com/x" passes with
    // host "a.com"; "a.com:80/x" fails on the colon.
    const std::string_view host = value.substr(0, slash);
    if (host.empty() || host.front() == '.' || host.front() == '-') return false;
    return std::all_of(host.begin(), host.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '-';
    });
}

}  // namespace ui::reward_text
