#pragma once

#include "engine/scene/node.h"

namespace rummy {

/// A bar that shows a value from 0 to 1 by how far its fill reaches from the left.
class Slider final : public Component {
public:
    using Component::Component;

    float value() const { return mValue; }
    void setValue(float value) { change(mValue, glm::clamp(value, 0.0f, 1.0f)); }

    void load(const Fields& fields) override;
    void layOut() override;

private:
    Node* mFill = nullptr;
    float mValue = 0;
};

} // namespace rummy
