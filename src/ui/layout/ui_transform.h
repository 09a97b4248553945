#pragma once

#include "engine/core/log.h"
#include "engine/scene/node.h"
#include "ui/skins/style_library.h"

namespace rummy {
inline namespace VantoUiFramework {

/// Lays its node out as the skin's layout record says, before its first frame.
class UITransform : public Component {
public:
    UITransform(Node& owner, StyleLibrary& styles, const Log& log)
        : Component(owner), mStyles(styles), mLog(log) {}

    /// For authoring: writes the layout as it stands into the current skin's entry.
    void CopyTransform();

    void load(const Fields& fields) override;

    UITransformStyle* style = nullptr;
    bool editTransform = false; ///< Leaves the layout as the scene has it.

protected:
    /// The nodes that the record covers, in its order.
    virtual std::vector<Ref<Node>> coveredNodes() const { return {&node()}; }

private:
    void onStart() override { UpdateTransform(); }
    void UpdateTransform();
    void RestoreTransform(const std::string& transformJson);
    void logMissingStyle() const;

    /// Fixed at first use.
    const std::vector<Ref<Node>>& rects();

    StyleLibrary& mStyles;
    const Log& mLog;
    std::vector<Ref<Node>> mRects;
};

/// The same for the node and its active descendants, depth first.
class UITransformGroup final : public UITransform {
public:
    using UITransform::UITransform;

private:
    std::vector<Ref<Node>> coveredNodes() const override;
};

} // namespace VantoUiFramework
} // namespace rummy
