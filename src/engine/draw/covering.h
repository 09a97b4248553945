#pragma once

#include "engine/draw/draw_list.h"

#include <functional>
#include <optional>

namespace rummy {

/// Leaves out of a frame what opaque rectangles drawn later hide. A renderer without a graphics card pays for
/// every pixel that it fills, and a hand of cards lies mostly on cards.
class Covering {
public:
    /// The part of a batch's bitmap that is opaque throughout, in fractions of the bitmap from its top left
    /// corner; nothing when no part is.
    using OpaqueArea = std::function<std::optional<Rect>(const std::shared_ptr<const Bitmap>&)>;

    explicit Covering(OpaqueArea opaqueArea) : mOpaqueArea(std::move(opaqueArea)) {}

    /// The frame as it shows: every triangle that an opaque rectangle above it covers is gone, and a
    /// rectangle that one covers in part is cut down to what shows round it.
    const DrawList& shown(const DrawList& frame);

private:
    /// Two triangles that make an upright rectangle, as a painter's quad gives them, with its texture
    /// upright too, so that each axis of the bitmap follows one of the screen's.
    struct Quad {
        Rect place; ///< In pixels from the top left.
        Vec2 uvMin; ///< At `place.min`.
        Vec2 uvMax; ///< At `place.max`.
        std::array<std::uint8_t, 4> color{};

        /// The quad of the six vertices from `at`, if they are one.
        static std::optional<Quad> at(const std::vector<DrawList::Vertex>& vertices, std::size_t at,
                                      std::size_t end);
        Vec2 uvAt(Vec2 point) const;
        Vec2 pointAt(Vec2 uv) const;
        /// Two triangles for this part of the quad, with the texture where it lies in the whole.
        void addPiece(const Rect& piece, std::vector<DrawList::Vertex>& out) const;
    };
    /// A triangle, or the two of a quad, and where what shows of it lies in the scratch.
    struct Piece {
        std::size_t first = 0;
        std::optional<Quad> quad;
        std::size_t shownFirst = 0;
        std::size_t shownCount = 0;
    };

    void addBatch(const DrawList& frame, std::size_t index);
    void addPiece(const DrawList& frame, const DrawList::Batch& batch, const Piece& piece);
    void addCover(const Quad& quad, const DrawList::Batch& batch);
    bool isCovered(const Rect& bounds) const;

    OpaqueArea mOpaqueArea;
    std::vector<Rect> mCovers; ///< In pixels from the top left; each hides what lies under it.
    // Kept from frame to frame, so that a frame allocates nothing.
    std::vector<Piece> mPieces;
    std::vector<DrawList::Vertex> mScratch; ///< A batch's pieces, from the last.
    std::vector<DrawList::Vertex> mInOrder; ///< Every batch's pieces in their order, from the last batch.
    std::vector<Rect> mParts;
    std::vector<Rect> mCut;
    DrawList mShown;
};

} // namespace rummy
