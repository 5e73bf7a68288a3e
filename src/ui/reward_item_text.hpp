#pragma once
// The reward item text, the one form in which the server names items and amounts: pieces of
// key ':' count joined by ','. "gold", "gem" and "heart" are rows 0 to 2 of the item table, a
// key of decimal digits is an item id, and mail attachments also carry "url" and "img" (a host
// and path without scheme). Each reader takes the pieces its screen needs: the ranking rules
// the first piece that names an item, the weekly reward mail the count of the last piece, the
// mail detail every key once, the shop's package rows every piece. Pure functions; the item table is reached through a lookup so
// that the parsers run without the UI.
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace ui::reward_text {

// The row of an item id in column 0 of the table "item", or -1.
using ItemLookup = std::function<int(const std::string& id)>;
// STM.Table_FindRow("item", 0, id).
ItemLookup TableLookup();

struct Piece {
    std::string key;
    std::string count;  // part 1 after cutting at ':', as it came
};

// A piece without ':' is malformed.
struct BadPiece : std::invalid_argument {
    using std::invalid_argument::invalid_argument;
};

// Part 0 and part 1 of the piece cut at ':'; throws BadPiece when there is no ':'.
Piece Cut(std::string_view piece);
// Blanks (space, tab, CR, LF) or commas removed at both ends.
std::string TrimBlanks(std::string_view s);
std::string TrimCommas(std::string_view s);

// The item-table row a key names: 0..2 for the currencies, the row of a decimal id; nullopt for
// any other key and for an id that is not in the table (which writes the developer error).
std::optional<int> ItemRow(const std::string& key, const ItemLookup& lookup);

// The ranking rules' choice: the first piece whose key gives a row. Without one, the count of
// the last piece and no row. Throws BadPiece for a piece without ':'.
struct FirstItem {
    std::optional<int> row;
    std::string count;
};
FirstItem FirstItemPiece(std::string_view text, const ItemLookup& lookup);

// The weekly reward mail's choice: the count of the last non-empty piece, whatever its key; 0
// when there is none. Throws BadPiece, or std::invalid_argument for a count that is not a
// decimal.
int LastPieceCount(std::string_view text, std::string* pieceSeen = nullptr, std::string* keySeen = nullptr);

// The mail detail's choice: every non-empty piece, the first of each key winning, in order.
// A malformed piece stops the walk; what was read stays and `error` says why.
struct Attachment {
    std::vector<Piece> pieces;  // "url" and "img" among them
    std::string error;
};
Attachment MailAttachment(std::string_view text);

// The package rows' choice: every piece in order, repeats kept. Commas are removed from both
// ends, each piece is trimmed of blanks and an empty one skipped; the key ends at the first ':'
// and the count is all that follows it (empty without ':').
std::vector<Piece> Pieces(std::string_view text);

// A "url" or "img" value that may be put after "http://": a host of letters, digits, '.' and
// '-', then nothing or a path; no blanks, control characters, '@' or '\'.
bool IsHostAndPath(std::string_view value);

}  // namespace ui::reward_text
