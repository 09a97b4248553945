/*
 * Fills an avatar cell from its scene fields; the button comes from a sibling component, not from
 * a named field.
 */
#include "screens/title/ui_guest_avatar.h"

#include "engine/scene/fields.h"

namespace rummy {

void UIGuestAvatar::load(const Fields& fields) {
    avatarSprite = &fields.component<Image>("avatarSprite");
    bgSprite = &fields.component<Image>("bgSprite");
    button = &fields.sibling<UIButton>();
    fields.read("index", index);
}

} // namespace rummy
