/*
 * Each function pairs one setter of Node with the scheduler of the node's stage, which feeds it
 * values on the way from the first to the last over the duration.
 */
#include "engine/scene/tweens.h"

#include "engine/scene/stage.h"

namespace rummy {

namespace {

template <class Value>
Tween& tweenProperty(Node& node, void (Node::*set)(Value), Value from, Value to, float duration) {
    // The callback keeps a bare reference to the node, so the lifetime passed here matters: the
    // tween must not outlive the node.
    return node.stage().scheduler().tween(node.lifetime(), from, to, duration,
                                          [&node, set](Value value) { (node.*set)(value); });
}

} // namespace

Tween& tweenPosition(Node& node, Vec2 from, Vec2 to, float duration) {
    return tweenProperty(node, &Node::setAnchoredPosition, from, to, duration);
}

Tween& tweenScale(Node& node, Vec2 from, Vec2 to, float duration) {
    return tweenProperty(node, &Node::setScale, from, to, duration);
}

Tween& tweenAngles(Node& node, Vec3 from, Vec3 to, float duration) {
    return tweenProperty(node, &Node::setEulerAngles, from, to, duration);
}

Tween& tweenAlpha(Node& node, float from, float to, float duration) {
    return tweenProperty(node, &Node::setAlpha, from, to, duration);
}

} // namespace rummy
