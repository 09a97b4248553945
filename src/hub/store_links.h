#pragma once

#include <string>
#include <string_view>

namespace rummy {

/// Where the two stores keep the game's page; fixed for the build.
struct StoreLinks {
    /// The game's identifier in the Android store.
    static constexpr std::string_view APPLICATION_ID = "app.rummy.thirteencards";
    static constexpr std::string_view ANDROID_STORE = "https://play.google.com";
    static constexpr std::string_view IOS_STORE = "https://apps.apple.com";

    static std::string android() {
        return std::string(ANDROID_STORE) + "/store/apps/details?id=" + std::string(APPLICATION_ID);
    }

    /// `appId` is the skin's.
    static std::string ios(std::string_view appId) {
        return std::string(IOS_STORE) + "/app/id" + std::string(appId);
    }
};

} // namespace rummy
