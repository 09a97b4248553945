#include "tests/support/game/fit_checks.h"

#include "engine/scene/input.h"
#include "engine/toolkit/label.h"
#include "ui/widgets/ui_button.h"

#include <fmt/format.h>

namespace rummy::testing {

std::vector<std::string> faultsBelow(const Node& node) {
    std::vector<std::string> faults;
    node.visit([&](const Node& each) {
        if (!each.isShown()) return;
        if (auto* label = each.get<Label>(); label != nullptr && !label->fits())
            faults.push_back(fmt::format("{} \"{}\" is cut", each.name(), label->text()));
        const Vec2 size = each.worldBounds().size();
        if (each.get<UIButton>() != nullptr &&
            (size.x < Input::SMALLEST_TARGET || size.y < Input::SMALLEST_TARGET))
            faults.push_back(fmt::format("{} is {} x {}", each.name(), size.x, size.y));
    });
    return faults;
}

} // namespace rummy::testing
