/*
 * Hands an address to the device only if it parses, has a host and uses a listed scheme, and
 * reports how the clipboard copy went.
 */
#include "engine/platform/sharing.h"

#include "engine/core/url.h"

#include <algorithm>
#include <array>

namespace rummy {

namespace {
constexpr std::array<std::string_view, 4> WEB_AND_STORE_SCHEMES{"http", "https", "market", "itms-apps"};
}

bool Sharing::openAddress(const std::string& address) {
    const std::optional<Url> url = Url::parse(address);
    if (!url || url->host.empty() || std::ranges::count(WEB_AND_STORE_SCHEMES, url->scheme) == 0) {
        mLog.warning("Refused to open an address that leads to neither the web nor a store");
        return false;
    }
    if (mDevice.openAddress(address)) return true;
    mLog.warning("Could not open {}", address);
    return false;
}

void Sharing::share(const std::string& text) {
    // Raised after a failed copy too, so a listener has to look at the value.
    onCopied.raise(mDevice.setClipboard(text));
}

} // namespace rummy
