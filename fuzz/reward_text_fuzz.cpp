// The reward item text as every reader takes it: the ranking rules' first item piece, the
// reward mail's last count, the mail detail's pieces by key, the shop's package rows, and the check of a "url" or "img"
// value before it is put after "http://". The first byte picks the reader; the rest is the text
// as the server sent it. Beyond not crashing, each reader keeps its promises.
#include <algorithm>
#include <cstdlib>
#include <set>
#include <stdexcept>
#include <string>

#include "ui/reward_item_text.hpp"
#include "support/fuzz_env.hpp"

namespace {

namespace rt = ui::reward_text;

// A small item table: ids 1001 and 1002 are rows 3 and 4.
int Lookup(const std::string& id) { return id == "1001" ? 3 : id == "1002" ? 4 : -1; }

void Require(bool ok) {
    if (!ok) std::abort();
}

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

void FirstItem(const std::string& text) {
    try {
        const rt::FirstItem item = rt::FirstItemPiece(text, Lookup);
        if (item.row) Require(*item.row >= 0 && *item.row <= 4);
    } catch (const rt::BadPiece&) {
    }
}

void LastCount(const std::string& text) {
    try {
        std::string piece, key;
        const int n = rt::LastPieceCount(text, &piece, &key);
        Require(n >= 0);
        Require(piece.find(',') == std::string::npos);
        if (!piece.empty()) Require(!IsBlank(piece.front()) && !IsBlank(piece.back()));
    } catch (const std::invalid_argument&) {
    }
}

void Attachment(const std::string& text) {
    const rt::Attachment a = rt::MailAttachment(text);
    std::set<std::string> keys;
    for (const rt::Piece& p : a.pieces) {
        Require(keys.insert(p.key).second);  // each key once
        Require(p.key.find(',') == std::string::npos && p.key.find(':') == std::string::npos);
        if (p.key == "url" || p.key == "img") {
            // What may follow "http://": no blanks, controls, '@' or '\', a host first.
            if (rt::IsHostAndPath(p.count))
                for (unsigned char c : p.count) Require(c > ' ' && c != 0x7F && c != '@' && c != '\\');
        }
        if (auto row = rt::ItemRow(p.key, Lookup)) Require(*row >= 0 && *row <= 4);
    }
}

void PackageRows(const std::string& text) {
    for (const rt::Piece& p : rt::Pieces(text)) {
        Require(p.key.find(',') == std::string::npos && p.key.find(':') == std::string::npos);
        Require(p.count.find(',') == std::string::npos);
        // Trimmed at the piece's ends only: blanks may stand beside the ':'.
        if (!p.key.empty()) Require(!IsBlank(p.key.front()));
        if (!p.count.empty()) Require(!IsBlank(p.count.back()));
    }
}

void HostAndPath(const std::string& text) {
    if (!rt::IsHostAndPath(text)) return;
    Require(!text.empty() && text.front() != '/' && text.front() != '-' && text.front() != '.');
    for (unsigned char c : text) Require(c > ' ' && c != 0x7F && c != '@' && c != '\\');
}

void Trims(const std::string& text) {
    const std::string blanks = rt::TrimBlanks(text);
    if (!blanks.empty()) Require(!IsBlank(blanks.front()) && !IsBlank(blanks.back()));
    const std::string commas = rt::TrimCommas(text);
    if (!commas.empty()) Require(commas.front() != ',' && commas.back() != ',');
    try {
        const rt::Piece p = rt::Cut(text);
        Require(p.key.find(':') == std::string::npos && p.count.find(':') == std::string::npos);
    } catch (const rt::BadPiece&) {
        Require(text.find(':') == std::string::npos);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Engine();  // quiet logs: a missing id writes an error line
    fuzz::Input in(data, size);
    const uint8_t choice = in.Byte();
    const std::string text = in.Rest();
    switch (choice % 6) {
        case 0: FirstItem(text); break;
        case 1: LastCount(text); break;
        case 2: Attachment(text); break;
        case 3: HostAndPath(text); break;
        case 4: Trims(text); break;
        default: PackageRows(text); break;
    }
    return 0;
}
