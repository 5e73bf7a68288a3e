/*
 * Reads field lists from an MSG_paser cursor into plain structs and builds picture address
 * variants. Every read is preceded by a test for the cursor's end, so short input only gives fewer
 * entries.
 */
#include "services/promo_lists.hpp"

#include "engine/parse.hpp"
#include "net/msg_paser.hpp"

namespace {

bool Ended(const MSG_paser& cursor) { return cursor.seek_old == -1; }

int ReadCount(MSG_paser& cursor) {
    if (Ended(cursor)) return 0;
    return engine::ParseInt<int>(cursor.NextToken(), 0, kMaxPromoEntries).value_or(0);
}

}  // namespace

EventUrls ReadEventUrls(MSG_paser& cursor) {
    EventUrls out;
    out.wordOk = !Ended(cursor) && cursor.NextToken() == "event_urls";
    // The count stays as announced even when fewer banners follow: "event_urls|3|" with one whole
    // banner gives count 3 and one entry.
    out.count = ReadCount(cursor);
    for (int i = 0; i < out.count && !Ended(cursor); ++i) {
        EventBanner b;
        b.title = cursor.NextToken();
        if (Ended(cursor)) break;
        b.image = cursor.NextToken();
        if (Ended(cursor)) break;
        b.link = cursor.NextToken();
        out.banners.push_back(std::move(b));
    }
    return out;
}

std::vector<MoreGame> ReadMoreGames(const std::string& list) {
    MSG_paser cursor(list, 0);
    const int count = ReadCount(cursor);
    std::vector<MoreGame> games;
    for (int i = 0; i < count && !Ended(cursor); ++i) {
        std::string fields[5];
        int read = 0;
        for (; read < 5; ++read) {
            if (Ended(cursor)) break;
            fields[read] = cursor.NextToken();
        }
        // Four fields are enough, since the picture is the fourth: a last game without its fifth
        // field is kept.
        if (read < 4) break;
        games.push_back({fields[1], fields[3]});
    }
    return games;
}

std::string PictureVariant(const std::string& address, const std::string& suffix) {
    const size_t slash = address.rfind('/');
    const size_t dot = address.rfind('.');
    // A dot before the last slash belongs to the host or a folder: "a.b/pic" with "_l" gives
    // "a.b/pic_l".
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return address + suffix;
    return address.substr(0, dot) + suffix + address.substr(dot);
}
