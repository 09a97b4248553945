#pragma once

#include "engine/core/geometry.h"

#include <optional>
#include <vector>

namespace rummy {

/// Places rectangles on a square page in rows, each row as high as the first rectangle that opened it. It
/// frees nothing on its own: a page is cleared as a whole, once nothing on it is used.
class ShelfPacker {
public:
    explicit ShelfPacker(int side) : mSide(side) {}

    int side() const { return mSide; }

    /// The top left corner of a free place of this size, or nothing when the page has no room for it.
    std::optional<glm::ivec2> place(glm::ivec2 size);

    void clear() { mShelves.clear(); }

private:
    struct Shelf {
        int top = 0;
        int height = 0;
        int used = 0; ///< From the left edge.
    };

    int mSide;
    std::vector<Shelf> mShelves;
};

} // namespace rummy
