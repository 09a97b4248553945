#pragma once

#include "engine/assets/assets.h"
#include "engine/scene/stage.h"

#include <functional>
#include <map>
#include <memory>
#include <string>

namespace rummy {

class SceneLoader;

/// A scene file that is built as often as it is needed: a card, a row of a list, the dialog.
class Prefab {
public:
    Prefab() = default;
    Prefab(SceneLoader& loader, const Data& data) : mLoader(&loader), mData(&data) {}

    explicit operator bool() const { return mData != nullptr; }

    /// Builds it off the stage.
    std::unique_ptr<Node> build() const;

    /// Builds it as the last child of `parent`.
    Node& instantiate(Node& parent) const { return parent.adopt(build()); }

private:
    SceneLoader* mLoader = nullptr;
    const Data* mData = nullptr;
};

/// Builds trees of nodes from the files under scenes/; docs/scenes.md describes them. Any fault in one
/// throws `AssetError`.
class SceneLoader {
public:
    SceneLoader(Stage& stage, Assets& assets) : mStage(stage), mAssets(assets) {}

    /// Lets scene data use a component, which is made as `T(node, uses...)`.
    template <class T, class... Uses>
    void define(std::string name, Uses&... uses) {
        mFactories[std::move(name)] = [&uses...](Node& node) { return std::make_unique<T>(node, uses...); };
    }

    /// "cards/card" is scenes/cards/card.yaml. It is built once on first use, to check it.
    Prefab prefab(std::string_view name);

    /// The same for a file's contents.
    Prefab prefab(std::string_view name, const Data& contents);

private:
    friend class Prefab;
    using Unloaded = std::vector<std::pair<Component*, const Data*>>;

    const Data& templateData(const std::string& name, int depth);
    Data expanded(Data node, int depth);
    std::unique_ptr<Node> build(const Data& data);
    std::unique_ptr<Node> buildNode(const Data& data, Unloaded& components);

    Stage& mStage;
    Assets& mAssets;
    std::map<std::string, std::function<std::unique_ptr<Component>(Node&)>, std::less<>> mFactories;
    std::map<std::string, Data, std::less<>> mTemplates;
    std::map<std::string, Data, std::less<>> mPrefabs;
};

} // namespace rummy
