// The server line as it arrives: bytes framed into NUL-ended lines, decoded as UTF-8, and walked
// field by field by the line cursor; and the quoting of request fields read back by that cursor.
#include <cstdlib>
#include <span>
#include <string>
#include <vector>

#include "net/msg_paser.hpp"
#include "net/net_socket.hpp"
#include "support/fuzz_env.hpp"

namespace {

void Check(bool ok) {
    if (!ok) std::abort();
}

// Every field of the line, with the cursor's indices kept inside the text.
void Walk(MSG_paser& cursor) {
    // Past the end (after a quoted last field) every further read is empty: stop there.
    for (int i = 0; i < 10000 && cursor.seek_old != -1 && cursor.seek_old <= int(cursor.Text.size()); ++i) {
        cursor.NextToken();
        cursor.GetText();
        Check(cursor.seek_old == -1 || cursor.seek_old >= 0);
    }
    Check(cursor.NextToken().empty());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Input in(data, size);
    const uint8_t mode = in.Byte();
    const uint8_t seek = in.Byte();
    const std::string bytes = in.Rest();

    // Framing in two pieces cut where the input says: the same lines as in one piece.
    net::LineFramer whole, split;
    std::vector<std::string> a, b;
    const auto span = std::span(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    const bool okWhole = whole.Append(span, a);
    const size_t cut = bytes.empty() ? 0 : size_t(seek) * 257 % (bytes.size() + 1);
    const bool okSplit = split.Append(span.subspan(0, cut), b) && split.Append(span.subspan(cut), b);
    if (okWhole && okSplit) Check(a == b && whole.pendingBytes() == split.pendingBytes());

    for (const std::string& raw : a) {
        MSG_paser cursor(net::DecodeUtf8(raw), (mode & 2) ? int(seek) - 8 : 0);
        if (mode & 4) cursor.SetParser(char(seek));
        Walk(cursor);
    }
    MSG_paser cursor(bytes, 0);
    cursor.Skip(int(seek % 16));
    Walk(cursor);

    // A value that can be quoted reads back as itself, alone and between other fields.
    const std::string value = bytes;
    if (net::CanQuote(value)) {
        MSG_paser alone(net::CPC(value), 0);
        Check(alone.NextToken() == value);
        MSG_paser inLine("a|" + net::CPC(value) + "|b", 0);
        Check(inLine.NextToken() == "a");
        Check(inLine.NextToken() == value);
        Check(inLine.NextToken() == "b");
    }
    return 0;
}
