#include "engine/draw/shelf_packer.h"

namespace rummy {

namespace {

/// A row is not used for a rectangle much lower than itself, so that small ones do not waste a high row.
constexpr int MOST_WASTED_HEIGHT_PERCENT = 50;

} // namespace

std::optional<glm::ivec2> ShelfPacker::place(glm::ivec2 size) {
    if (size.x <= 0 || size.y <= 0 || size.x > mSide || size.y > mSide) return std::nullopt;
    for (Shelf& shelf : mShelves) {
        const bool fits = size.y <= shelf.height && shelf.used + size.x <= mSide;
        if (fits && (shelf.height - size.y) * 100 <= shelf.height * MOST_WASTED_HEIGHT_PERCENT) {
            const glm::ivec2 corner{shelf.used, shelf.top};
            shelf.used += size.x;
            return corner;
        }
    }
    const int top = mShelves.empty() ? 0 : mShelves.back().top + mShelves.back().height;
    if (top + size.y > mSide) return std::nullopt;
    mShelves.push_back({top, size.y, size.x});
    return glm::ivec2{0, top};
}

} // namespace rummy
