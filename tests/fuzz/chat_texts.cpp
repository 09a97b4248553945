// The texts that peers send through the chat: table lines and friend requests. Any text reads without
// failing, and what the game writes reads back as it was written (line breaks become blanks, and a name
// written bare loses the blanks round it).

#include "hub/chat_texts.h"

#include "tests/fuzz/fuzz_input.h"

#include <cctype>
#include <string>

namespace rummy::fuzz {
namespace {

std::string withoutBreaks(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (c == '\n' || c == '\r') c = ' ';
    return out;
}

std::string trimmed(std::string text) {
    const auto isBlank = [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; };
    while (!text.empty() && isBlank(text.back())) text.pop_back();
    std::size_t first = 0;
    while (first < text.size() && isBlank(text[first])) ++first;
    return text.substr(first);
}

void expect(const std::string& read, const std::string& written, const char* what) {
    if (read != written) require(false, std::string(what) + " reads back as [" + read + "], not", written);
}

} // namespace
} // namespace rummy::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace rummy;
    using namespace rummy::fuzz;
    const std::string_view text = textOf(data, size);

    // As a peer's text.
    const auto fields = ChatTexts::readLenient(text);
    ChatTexts::field(fields, "name");
    ChatTexts::field(fields, "message");
    ChatTexts::splitPrivateMessage(text);

    // As what a player typed: a name, and after the first line break a line or a tag.
    const std::size_t cut = text.find('\n');
    const std::string_view name = text.substr(0, cut);
    const std::string_view line = cut == std::string_view::npos ? std::string_view() : text.substr(cut + 1);

    const auto chat = ChatTexts::readLenient(ChatTexts::chatLine(name, line));
    expect(ChatTexts::field(chat, "name"), trimmed(withoutBreaks(name)), "a table line's name");
    expect(ChatTexts::field(chat, "message"), withoutBreaks(line), "a table line");

    const auto request = ChatTexts::readLenient(ChatTexts::friendRequest(line, name));
    expect(ChatTexts::field(request, "sender"), withoutBreaks(line), "a friend request's sender");
    expect(ChatTexts::field(request, "senderName"), withoutBreaks(name), "a friend request's name");

    const auto message = ChatTexts::splitPrivateMessage(ChatTexts::privateMessage(name, line));
    require(message.has_value(), "a private message splits", line);
    expect(message->namePart, withoutBreaks(name), "a private message's name");
    expect(message->tag, std::string(line.substr(0, line.find('|'))), "a private message's tag");
    return 0;
}
