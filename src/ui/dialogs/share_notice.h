#pragma once

#include "engine/platform/sharing.h"
#include "engine/text/localization.h"
#include "ui/dialogs/toast.h"

namespace rummy {
inline namespace VantoUiFramework {

/// Tells the player, in a toast, that what they shared is on the clipboard.
class ShareNotice final : public Component {
public:
    ShareNotice(Node& owner, Sharing& sharing, const Localization& localization)
        : Component(owner), mSharing(sharing), mLocalization(localization) {}

    void load(const Fields& fields) override;

private:
    void onEnable() override;
    void show(bool wasCopied);

    Sharing& mSharing;
    const Localization& mLocalization;
    Toast* mToast = nullptr;
    std::string mCopiedKey;
    std::string mFailedKey;
    Lifetime mShowing;
};

} // namespace VantoUiFramework
} // namespace rummy
