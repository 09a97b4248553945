/*
 * Writes and reads the small text formats of the chat. The writers pass typed text through
 * `escaped`, which puts a backslash before the characters that would end a field. `LenientReader`
 * and `splitPrivateMessage` undo this by taking whatever follows a backslash literally. The reader
 * walks the text once with a single position, and each pass of its loop consumes a colon, skips
 * past a comma or reaches the end, so broken input cannot hold it up.
 */
#include "hub/chat_texts.h"

#include <cctype>

namespace rummy::ChatTexts {

namespace {

/// A bare value ends at a comma or a brace, a quoted one at its quote: a backslash keeps any of them.
std::string escaped(std::string_view text, std::string_view specials) {
    // The backslash is escaped whatever `specials` holds, or one typed at the end of a name would
    // swallow the delimiter after it. With a quote as the special, `a"b\` becomes `a\"b\\`.
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        if (c == '\\' || specials.find(c) != std::string_view::npos) out += '\\';
        // A line break would end nothing, but the lines are one line each on the screen.
        out += (c == '\n' || c == '\r') ? ' ' : c;
    }
    return out;
}

std::string quoted(std::string_view text) {
    return '"' + escaped(text, "\"") + '"';
}

class LenientReader {
public:
    explicit LenientReader(std::string_view text) : mText(text) {}

    // From `{ name : Al\, B,message :"Hi"}` this gets `name` as `Al, B` and `message` as `Hi`. The
    // opening brace may be missing, and a key that comes twice keeps its last value.
    std::map<std::string, std::string, std::less<>> read() {
        std::map<std::string, std::string, std::less<>> fields;
        skipSpace();
        if (peek() == '{') ++mAt;
        while (mAt < mText.size()) {
            skipSpace();
            if (peek() == '}') break;
            std::string key = value(":,}");
            skipSpace();
            if (peek() != ':') {
                // A key without a colon is dropped together with everything up to the next comma.
                skipPast(',');
                continue;
            }
            ++mAt;
            skipSpace();
            std::string found = value(",}");
            if (!key.empty()) fields.insert_or_assign(std::move(key), std::move(found));
            skipSpace();
            if (peek() == ',') ++mAt;
        }
        return fields;
    }

private:
    char peek() const { return mAt < mText.size() ? mText[mAt] : '\0'; }
    void skipSpace() {
        while (mAt < mText.size() && std::isspace(static_cast<unsigned char>(mText[mAt])) != 0) ++mAt;
    }
    void skipPast(char c) {
        while (mAt < mText.size() && mText[mAt] != c) ++mAt;
        if (mAt < mText.size()) ++mAt;
    }

    /// A quoted value up to its closing quote, or a bare one up to one of `ends`, trimmed.
    std::string value(std::string_view ends) {
        std::string out;
        if (peek() == '"') {
            ++mAt;
            while (mAt < mText.size() && mText[mAt] != '"') {
                // A backslash that is the very last character has nothing to escape and is kept as
                // it is.
                if (mText[mAt] == '\\' && mAt + 1 < mText.size()) ++mAt;
                out += mText[mAt++];
            }
            if (mAt < mText.size()) ++mAt;
            return out;
        }
        // `kept` is the length up to the last character that must stay, and the final resize cuts
        // what follows it.
        std::size_t kept = 0; // Trailing spaces are not part of a bare value, escaped ones are.
        while (mAt < mText.size() && ends.find(mText[mAt]) == std::string_view::npos) {
            const bool isEscape = mText[mAt] == '\\' && mAt + 1 < mText.size();
            if (isEscape) ++mAt;
            out += mText[mAt++];
            if (isEscape || std::isspace(static_cast<unsigned char>(out.back())) == 0) kept = out.size();
        }
        out.resize(kept);
        return out;
    }

    std::string_view mText;
    std::size_t mAt = 0;
};

} // namespace

std::string chatLine(std::string_view name, std::string_view line) {
    return "{ name : " + escaped(name, ",}:\"") + ",message :" + quoted(line) + "}";
}

std::string friendRequest(std::string_view sender, std::string_view senderName) {
    return "{ sender : " + quoted(sender) + ",senderName :" + quoted(senderName) + "}";
}

std::map<std::string, std::string, std::less<>> readLenient(std::string_view text) {
    return LenientReader(text).read();
}

std::string field(const std::map<std::string, std::string, std::less<>>& fields, std::string_view key) {
    const auto found = fields.find(key);
    return found == fields.end() ? std::string() : found->second;
}

std::string privateMessage(std::string_view namePart, std::string_view tag) {
    return escaped(namePart, "|") + "|" + std::string(tag);
}

std::optional<PrivateMessage> splitPrivateMessage(std::string_view text) {
    PrivateMessage message;
    std::size_t at = 0;
    // `An\|n|x|y` gives the name part `An|n` and the tag `x`.
    for (; at < text.size() && text[at] != '|'; ++at) {
        if (text[at] == '\\' && at + 1 < text.size()) ++at;
        message.namePart += text[at];
    }
    if (at >= text.size()) return std::nullopt;
    const std::string_view rest = text.substr(at + 1);
    message.tag = std::string(rest.substr(0, rest.find('|')));
    return message;
}

} // namespace rummy::ChatTexts
