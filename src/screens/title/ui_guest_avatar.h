#pragma once

#include "engine/toolkit/image.h"
#include "ui/widgets/ui_button.h"

namespace rummy {

/// One cell of the first-run strip of avatars: the picture, a background whose colour marks the choice, and
/// the button that chooses it.
class UIGuestAvatar final : public Component {
public:
    using Component::Component;

    void load(const Fields& fields) override;

    Image* avatarSprite = nullptr;
    Image* bgSprite = nullptr;
    UIButton* button = nullptr;
    int index = 0; ///< In the skin's `guestAvatars`.
};

} // namespace rummy
