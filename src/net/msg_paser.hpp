#pragma once
// The cursor over one server line: fields separated by '|', a field that holds the separator
// written between backquotes, with backslash-backquote standing for a backquote inside it.
// It knows nothing of the protocol. Indices are byte positions in Text; the separator, the
// backquote and the backslash are ASCII, so UTF-8 text splits the same way.
#include <string>
#include <string_view>

class MSG_paser {
public:
    std::string Text;   // trailing NULs removed
    std::string Token;  // the field returned by the last NextToken
    int seek_old = 0;   // where the next field starts; -1 once the last field has been read
    int seek_new = 0;   // the separator that ended the last field; -1 when none did
    char parser = '|';

    explicit MSG_paser(std::string text = "", int Seek = 0);

    // A negative index counts as -1 (the cursor has ended).
    void SetText(std::string text, int Seek);
    void SetSeek(int index);
    std::string NextToken();
    void Skip(int _skip_count);
    // The text after the separator that ended the last field read; the cursor stays.
    std::string GetText() const;
    void SetParser(char _parser);
};

namespace net {

// Net_ST.CPC: the value quoted for use as one request field. A value holding a backquote or
// '|' comes back between backquotes with each backquote escaped; any other comes back as is.
std::string CPC(std::string_view _val);

// Whether CPC(value) reads back as value: false for a value holding a NUL (it would end the
// line on the wire) and for one that needs quoting and ends with a backslash (the closing
// backquote would count as escaped). Callers refuse such free text.
bool CanQuote(std::string_view value);

}  // namespace net
