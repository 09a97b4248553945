// Two small readers of text from outside: a card's text form (the deck orders of the rules tool and the
// scenes), and the server's URL of the command line. What reads as a card is the card of its three numbers,
// and what reads as a URL reads again, from its plain form, as the same URL.

#include "net/server_url.h"
#include "rules/card.h"
#include "tests/fuzz/fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace rummy;
    using namespace rummy::fuzz;
    const std::string_view text = textOf(data, size);
    if (const std::optional<Card> card = Card::parse(text)) {
        const auto again = Card::fromNumbers(card->mFaceValue, static_cast<int>(card->mSymbol), card->mDeck);
        require(again && *again == *card && again->mValue == card->mValue && again->mRank == card->mRank,
                "a card that reads otherwise from its numbers", text);
    }
    if (const auto url = net::parseServerUrl(text)) {
        const auto again = net::parseServerUrl(url->text());
        require(again && again->secure == url->secure && again->host == url->host &&
                    again->port == url->port && again->path == url->path,
                "a URL that reads otherwise from its plain form", text);
    }
    return 0;
}
