#pragma once

#include "engine/assets/record.h"
#include "engine/scene/scene_loader.h"

namespace rummy {

/// A component's scene data: plain values, and the nodes, components, prefabs and handlers that it names.
///
/// A node's name is looked for below the component's own node first, and then below each of its ancestors.
class Fields : public Record {
public:
    Fields(const Data& data, Assets& assets, Node& owner, SceneLoader& loader)
        : Record(data, assets), mOwner(owner), mLoader(loader) {}

    bool has(std::string_view key) const { return data().find(key) != nullptr; }

    /// The node that the field names.
    Node& node(std::string_view key) const { return resolve(data().at(key)); }
    Node* optionalNode(std::string_view key) const { return has(key) ? &node(key) : nullptr; }

    /// The component on the node that the field names.
    template <class T>
    T& component(std::string_view key) const {
        return componentOf<T>(node(key), data().at(key));
    }
    template <class T>
    T* optionalComponent(std::string_view key) const {
        return has(key) ? &component<T>(key) : nullptr;
    }

    /// The same for a list of names, which may be left out.
    template <class T>
    std::vector<T*> components(std::string_view key) const {
        std::vector<T*> all;
        if (const Data* names = data().find(key))
            for (const Data& name : names->items()) all.push_back(&componentOf<T>(resolve(name), name));
        return all;
    }

    /// A descendant that the code knows by name.
    Node& child(std::string_view path) const;
    template <class T>
    T& child(std::string_view path) const {
        return componentOf<T>(child(path), data());
    }

    /// Another component of the same node, which this one cannot do without.
    template <class T>
    T& sibling() const {
        return componentOf<T>(mOwner, data());
    }

    Prefab prefab(const Data& name) const;

    /// A prefab whose root must carry a `T`.
    template <class T>
    Prefab prefabOf(const Data& name) const {
        Prefab found = prefab(name);
        componentOf<T>(*found.build(), name);
        return found;
    }

    /// Subscribes the handler that the field names, if it is there: "Close", or with a number "Choose(3)".
    /// The handler is one that a component of this node or of an ancestor has exposed.
    void bind(std::string_view key, Event<>& event) const;

private:
    template <class T>
    T& componentOf(const Node& node, const Data& place) const {
        T* found = node.get<T>();
        if (found == nullptr) failForLackOf(typeid(T), node, place);
        return *found;
    }

    Node& resolve(const Data& name) const;
    [[noreturn]] static void failForLackOf(const std::type_info& type, const Node& node, const Data& place);

    Node& mOwner;
    SceneLoader& mLoader;
};

} // namespace rummy
