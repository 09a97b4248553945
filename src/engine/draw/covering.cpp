#include "engine/draw/covering.h"

#include <algorithm>

namespace rummy {

namespace {

using Vertex = DrawList::Vertex;

/// Covers smaller than this hide too little to pay for looking them up, and cuts that save less than this
/// cost more in triangles than they spare in pixels; in square pixels.
constexpr float SMALLEST_COVER = 48 * 48;
constexpr float SMALLEST_CUT = 32 * 32;
/// A rectangle is cut into at most this many pieces; beyond, it is drawn whole.
constexpr std::size_t MOST_PIECES = 8;
/// The covers kept for a frame: the first found, which lie on top. A long list of opaque rows must not make
/// every rectangle below them look through all of them.
constexpr std::size_t MOST_COVERS = 64;
/// A cover stops this far inside its opaque pixels, so that rounding to whole pixels cannot show a gap.
constexpr float COVER_MARGIN = 1;

float areaOf(const Rect& rect) {
    return rect.isEmpty() ? 0 : rect.size().x * rect.size().y;
}

bool containsRect(const Rect& outer, const Rect& inner) {
    return outer.min.x <= inner.min.x && outer.min.y <= inner.min.y && outer.max.x >= inner.max.x &&
           outer.max.y >= inner.max.y;
}

/// What shows of `piece` round `cover`: up to four rectangles, the sides whole and the top and bottom
/// between them.
void cutAway(const Rect& piece, const Rect& cover, std::vector<Rect>& out) {
    const Rect overlap = piece.intersection(cover);
    if (overlap.isEmpty()) {
        out.push_back(piece);
        return;
    }
    if (overlap.min.x > piece.min.x) out.push_back({piece.min, {overlap.min.x, piece.max.y}});
    if (overlap.max.x < piece.max.x) out.push_back({{overlap.max.x, piece.min.y}, piece.max});
    if (overlap.min.y > piece.min.y)
        out.push_back({{overlap.min.x, piece.min.y}, {overlap.max.x, overlap.min.y}});
    if (overlap.max.y < piece.max.y)
        out.push_back({{overlap.min.x, overlap.max.y}, {overlap.max.x, piece.max.y}});
}

} // namespace

std::optional<Covering::Quad> Covering::Quad::at(const std::vector<Vertex>& vertices, std::size_t at,
                                                 std::size_t end) {
    if (at + 6 > end) return std::nullopt;
    const Vertex& a = vertices[at];
    const Vertex& b = vertices[at + 1];
    const Vertex& c = vertices[at + 2];
    const Vertex& d = vertices[at + 5];
    const auto same = [](const Vertex& one, const Vertex& other) {
        return one.position == other.position && one.uv == other.uv && one.color == other.color;
    };
    if (!same(vertices[at + 3], a) || !same(vertices[at + 4], c)) return std::nullopt;
    const bool upright = a.position.y == b.position.y && b.position.x == c.position.x &&
                         c.position.y == d.position.y && d.position.x == a.position.x &&
                         a.position.x != b.position.x && a.position.y != d.position.y;
    const bool textureUpright = a.uv.y == b.uv.y && b.uv.x == c.uv.x && c.uv.y == d.uv.y && d.uv.x == a.uv.x;
    if (!upright || !textureUpright || a.color != b.color || a.color != c.color || a.color != d.color)
        return std::nullopt;
    // The corner at the smallest x and y may be any of the four, as a mirrored node draws.
    const bool leftIsA = a.position.x < b.position.x;
    const bool topIsA = a.position.y < d.position.y;
    Quad quad{{glm::min(a.position, c.position), glm::max(a.position, c.position)}, {}, {}, a.color};
    quad.uvMin = {leftIsA ? a.uv.x : b.uv.x, topIsA ? a.uv.y : d.uv.y};
    quad.uvMax = {leftIsA ? b.uv.x : a.uv.x, topIsA ? d.uv.y : a.uv.y};
    return quad;
}

Vec2 Covering::Quad::uvAt(Vec2 point) const {
    return uvMin + (point - place.min) / place.size() * (uvMax - uvMin);
}

Vec2 Covering::Quad::pointAt(Vec2 uv) const {
    return place.min + (uv - uvMin) / (uvMax - uvMin) * place.size();
}

void Covering::Quad::addPiece(const Rect& piece, std::vector<Vertex>& out) const {
    const auto vertex = [&](Vec2 point) { return Vertex{point, color, uvAt(point)}; };
    const Vertex a = vertex(piece.min);
    const Vertex b = vertex({piece.max.x, piece.min.y});
    const Vertex c = vertex(piece.max);
    const Vertex d = vertex({piece.min.x, piece.max.y});
    out.insert(out.end(), {a, b, c, a, c, d});
}

const DrawList& Covering::shown(const DrawList& frame) {
    mCovers.clear();
    mShown.vertices.clear();
    mShown.batches.clear();
    mShown.batches.resize(frame.batches.size());
    mInOrder.clear();
    for (std::size_t index = frame.batches.size(); index-- > 0;) addBatch(frame, index);

    // The batches were laid down from the last; each one's triangles lie in their order.
    std::erase_if(mShown.batches, [](const DrawList::Batch& batch) { return batch.vertexCount == 0; });
    for (DrawList::Batch& batch : mShown.batches) {
        const auto first = mInOrder.begin() + static_cast<std::ptrdiff_t>(batch.firstVertex);
        batch.firstVertex = mShown.vertices.size();
        mShown.vertices.insert(mShown.vertices.end(), first,
                               first + static_cast<std::ptrdiff_t>(batch.vertexCount));
    }
    return mShown;
}

// The triangles are taken from the last, which lies on top, so that what covers is known before what it
// covers; what shows of each piece goes to the scratch, and the batch's pieces are put back in their order.
void Covering::addBatch(const DrawList& frame, std::size_t index) {
    const DrawList::Batch& batch = frame.batches[index];
    mPieces.clear();
    const std::size_t end = batch.firstVertex + batch.vertexCount;
    for (std::size_t at = batch.firstVertex; at + 3 <= end;) {
        mPieces.push_back({at, Quad::at(frame.vertices, at, end), 0, 0});
        at += mPieces.back().quad ? 6 : 3;
    }

    mScratch.clear();
    for (std::size_t piece = mPieces.size(); piece-- > 0;) {
        Piece& each = mPieces[piece];
        each.shownFirst = mScratch.size();
        addPiece(frame, batch, each);
        each.shownCount = mScratch.size() - each.shownFirst;
    }
    // Turned round, since the pieces were taken from the last.
    const std::size_t shownFrom = mInOrder.size();
    for (const Piece& each : mPieces) {
        const auto first = mScratch.begin() + static_cast<std::ptrdiff_t>(each.shownFirst);
        mInOrder.insert(mInOrder.end(), first, first + static_cast<std::ptrdiff_t>(each.shownCount));
    }
    mShown.batches[index] = {batch.bitmap, batch.clip, shownFrom, mInOrder.size() - shownFrom};
}

void Covering::addPiece(const DrawList& frame, const DrawList::Batch& batch, const Piece& piece) {
    const Vertex* corners = &frame.vertices[piece.first];
    if (!piece.quad) {
        const Rect bounds{glm::min(glm::min(corners[0].position, corners[1].position), corners[2].position),
                          glm::max(glm::max(corners[0].position, corners[1].position), corners[2].position)};
        if (!isCovered(bounds)) mScratch.insert(mScratch.end(), corners, corners + 3);
        return;
    }
    const Quad& quad = *piece.quad;
    mParts.assign(1, quad.place);
    for (const Rect& cover : mCovers) {
        if (areaOf(quad.place.intersection(cover)) < SMALLEST_CUT && !containsRect(cover, quad.place))
            continue;
        mCut.clear();
        for (const Rect& part : mParts) cutAway(part, cover, mCut);
        if (mCut.size() > MOST_PIECES) break;
        mParts.swap(mCut);
        if (mParts.empty()) break;
    }
    if (mParts.size() == 1 && mParts.front() == quad.place)
        mScratch.insert(mScratch.end(), corners, corners + 6);
    else
        for (const Rect& part : mParts) quad.addPiece(part, mScratch);
    if (!mParts.empty()) addCover(quad, batch);
}

void Covering::addCover(const Quad& quad, const DrawList::Batch& batch) {
    if (quad.color[3] != 0xFF) return;
    Rect cover = quad.place;
    if (batch.bitmap) {
        const std::optional<Rect> opaque = mOpaqueArea(batch.bitmap);
        if (!opaque || quad.uvMin.x == quad.uvMax.x || quad.uvMin.y == quad.uvMax.y) return;
        const Vec2 one = quad.pointAt(opaque->min);
        const Vec2 other = quad.pointAt(opaque->max);
        cover = cover.intersection({glm::min(one, other), glm::max(one, other)});
    }
    cover = cover.intersection(batch.clip).grown(Vec2(-COVER_MARGIN));
    if (mCovers.size() < MOST_COVERS && areaOf(cover) >= SMALLEST_COVER && !isCovered(cover))
        mCovers.push_back(cover);
}

bool Covering::isCovered(const Rect& bounds) const {
    return std::ranges::any_of(mCovers, [&](const Rect& cover) { return containsRect(cover, bounds); });
}

} // namespace rummy
