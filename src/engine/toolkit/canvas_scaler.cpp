#include "engine/toolkit/canvas_scaler.h"

#include "engine/scene/fields.h"

namespace rummy {

float CanvasScaler::pixelsPerUnit(const Node& node) {
    // Nothing above a canvas is scaled, so only the topmost scaled node can be one.
    const Node* scene = &node;
    for (const Node* above = &node; above->parent() != nullptr; above = above->parent())
        if (above->scale() != Vec2(1)) scene = above;
    return scene->get<CanvasScaler>() != nullptr ? scene->scale().x : 1;
}

void CanvasScaler::setReferenceHeight(float height) {
    if (height > 0) mReference.y = height;
    fit();
}

void CanvasScaler::load(const Fields& fields) {
    fields.read("reference", mReference);
    if (mReference.x <= 0 || mReference.y <= 0) fields.data().fail("the reference size must be above 0");
}

void CanvasScaler::onCreate() {
    stage().onScreenChanged.subscribe(lifetime(), [this] { fit(); });
    fit();
}

void CanvasScaler::fit() {
    // A scene covers the room that its layer leaves it, which is the whole screen unless an overlay keeps a
    // strip for itself.
    const Node* layer = node().parent();
    const Vec2 room = layer != nullptr ? layer->size() : Vec2(0);
    const Vec2 screen = room.x > 0 && room.y > 0 ? room : stage().screen().size;
    const float scale = std::min(screen.x / mReference.x, screen.y / mReference.y);
    node().setScale(Vec2(scale > 0 ? scale : 1));
    node().setSize(scale > 0 ? screen / scale : mReference);
}

} // namespace rummy
