/*
 * Turns scene files into trees of nodes. The data is first expanded, which merges each template
 * into the node that names it, then stored and built once as a check, so later builds of the
 * prefab only walk the stored data. Building goes in two rounds: nodes and components are made for
 * the whole tree, and only then do the components load their fields.
 */
#include "engine/scene/scene_loader.h"

#include "engine/scene/fields.h"

#include <cctype>

namespace rummy {

namespace {

/// Templates nested deeper than this include each other.
constexpr int DEEPEST_TEMPLATE = 12;

std::string fileOf(std::string_view name) {
    return fmt::format("scenes/{}.yaml", name);
}

// An empty key yields the terminating zero, which is not upper case. The cast is needed because
// isupper is undefined for negative characters.
bool isComponent(const Data& member) {
    return std::isupper(static_cast<unsigned char>(member.key().c_str()[0])) != 0;
}

Data* childrenOf(Data& node) {
    for (Data& member : node.children())
        if (member.key() == "children" && member.isList()) return &member;
    return nullptr;
}

void nameSubjects(Data& node) {
    node.setSubject(fmt::format("node \"{}\"", node.at("name").text()));
    if (Data* children = childrenOf(node))
        for (Data& child : children->children()) nameSubjects(child);
}

void loadProperties(Node& node, const Record& record) {
    Placement placement;
    std::string tag;
    float alpha = 1;
    bool isActive = true;
    bool clips = false;
    placement.load(record);
    record.read("tag", tag);
    record.read("alpha", alpha);
    record.read("active", isActive);
    record.read("clip", clips);
    node.setPlacement(placement);
    node.setTag(tag);
    node.setAlpha(alpha);
    node.setActive(isActive);
    node.setClipsChildren(clips);
}

} // namespace

std::unique_ptr<Node> Prefab::build() const {
    return mLoader->build(*mData);
}

Prefab SceneLoader::prefab(std::string_view name) {
    const auto found = mPrefabs.find(name);
    if (found != mPrefabs.end()) return {*this, found->second};
    return prefab(name, templateData(std::string(name), 0));
}

Prefab SceneLoader::prefab(std::string_view name, const Data& contents) {
    Data whole = expanded(contents, 0);
    nameSubjects(whole);
    // Prefabs point at this entry. A map does not move its elements, and assigning to an existing
    // name keeps the address, so prefabs handed out earlier build the new contents.
    const Data& kept = mPrefabs.insert_or_assign(std::string(name), std::move(whole)).first->second;
    build(kept);
    kept.checkAllRead();
    return {*this, kept};
}

const Data& SceneLoader::templateData(const std::string& name, int depth) {
    // A template is stored only after it has been expanded, so one that includes itself is not
    // found here and goes deeper until expanded() fails.
    auto found = mTemplates.find(name);
    if (found == mTemplates.end())
        found = mTemplates.emplace(name, expanded(mAssets.readData(fileOf(name)), depth)).first;
    return found->second;
}

Data SceneLoader::expanded(Data node, int depth) {
    const Data* base = node.find("template");
    // Done before the early return, as a node without a template may still have children that use
    // one.
    if (Data* children = childrenOf(node))
        for (Data& child : children->children()) child = expanded(std::move(child), depth);
    if (base == nullptr) return node;

    if (depth > DEEPEST_TEMPLATE) base->fail("templates include each other");
    // A copy, so laying the node's own members over it leaves the stored template as it was.
    Data whole = Record::onBehalfOf(*base, [&] { return templateData(base->text(), depth + 1); });
    // Not earlier, because base points at this member.
    std::erase_if(node.children(), [](const Data& member) { return member.key() == "template"; });
    whole.overlay(node);
    return whole;
}

std::unique_ptr<Node> SceneLoader::build(const Data& data) {
    Unloaded components;
    std::unique_ptr<Node> root = buildNode(data, components);
    // By now every node and component of the tree exists, whatever order the data lists them in.
    for (const auto& [component, fields] : components)
        component->load(Fields(*fields, mAssets, component->node(), *this));
    return root;
}

std::unique_ptr<Node> SceneLoader::buildNode(const Data& data, Unloaded& components) {
    auto node = std::make_unique<Node>(mStage, data.at("name").text());
    loadProperties(*node, Record(data, mAssets));
    for (const Data& member : data.members()) {
        if (!isComponent(member)) continue;
        const auto factory = mFactories.find(member.key());
        if (factory == mFactories.end())
            member.fail(fmt::format("there is no component \"{}\"", member.key()));
        components.emplace_back(&node->attach(factory->second(*node)), &data.at(member.key()));
    }
    if (const Data* children = data.find("children"))
        for (const Data& child : children->items()) node->adopt(buildNode(child, components));
    return node;
}

} // namespace rummy
