/*
 * Walks the nodes below a given one and describes in words what a player could not read or tap. An
 * empty list means that nothing was found, and a test can print the entries as they are. Hidden
 * nodes are not judged.
 */
#include "tests/support/game/fit_checks.h"

#include "engine/scene/input.h"
#include "engine/toolkit/label.h"
#include "ui/widgets/ui_button.h"

#include <fmt/format.h>

namespace rummy::testing {

namespace {
constexpr float SMALLEST_TEXT = 17;
}

std::vector<std::string> faultsBelow(const Node& node) {
    std::vector<std::string> faults;
    node.visit([&](const Node& each) {
        if (!each.isShown()) return;
        if (auto* label = each.get<Label>(); label != nullptr) {
            if (!label->fits()) faults.push_back(fmt::format("{} \"{}\" is cut", each.name(), label->text()));
            // The text as drawn: the node's own size against its size on the screen gives the scale.
            const float scale = each.size().y > 0 ? each.worldBounds().size().y / each.size().y : 1;
            // A text of size 20 in a node drawn at half its size is 10 high and is reported. A
            // label can be both cut and too small, which gives two entries.
            if (!label->text().empty() && label->format().size * scale < SMALLEST_TEXT)
                faults.push_back(fmt::format("{} \"{}\" is {} high", each.name(), label->text(),
                                             label->format().size * scale));
        }
        const Vec2 size = each.worldBounds().size();
        if (each.get<UIButton>() != nullptr &&
            (size.x < Input::SMALLEST_TARGET || size.y < Input::SMALLEST_TARGET))
            faults.push_back(fmt::format("{} is {} x {}", each.name(), size.x, size.y));
    });
    return faults;
}

// Leaves out the sizes of texts and buttons, which change with the screen's scale; whether a text
// fits its label is asked of the label itself.
std::vector<std::string> clippedLabels(const Node& node) {
    std::vector<std::string> clipped;
    node.visit([&](const Node& each) {
        if (auto* label = each.get<Label>(); label != nullptr && each.isShown() && !label->fits())
            clipped.push_back(fmt::format("{} \"{}\"", each.name(), label->text()));
    });
    return clipped;
}

} // namespace rummy::testing
