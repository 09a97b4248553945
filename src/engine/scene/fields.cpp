/*
 * Resolves the names in scene data to nodes and handlers, and fails at the data concerned when one
 * is missing. Both searches start at the owning node and move up through its ancestors, so the
 * nearest scope wins.
 */
#include "engine/scene/fields.h"

#include "engine/core/strings.h"

#include <cxxabi.h>

#include <cstdlib>

namespace rummy {

namespace {

Action callOf(const Handler& handler, const Data& call) {
    const std::string_view text = call.text();
    const std::size_t open = text.find('(');
    if (const auto* plain = std::get_if<Action>(&handler)) {
        if (open != std::string_view::npos) call.fail(fmt::format("\"{}\" takes no number", text));
        return *plain;
    }
    const bool hasBrackets = open != std::string_view::npos && text.ends_with(')');
    // In "Choose(3)" the bracket is at index 6 of 9 characters, so 9 - 6 - 2 = 1 character is read
    // from index 7.
    const auto number = parseNumber<int>(hasBrackets ? text.substr(open + 1, text.size() - open - 2) : "");
    if (!number) call.fail(fmt::format("\"{}\" needs a whole number in brackets", text));
    return [numbered = std::get<std::function<void(int)>>(handler), number] { numbered(*number); };
}

} // namespace

Node& Fields::child(std::string_view path) const {
    Node* found = mOwner.find(path);
    if (found == nullptr) data().fail(fmt::format("there is no node \"{}\" below it", path));
    return *found;
}

Prefab Fields::prefab(const Data& name) const {
    return onBehalfOf(name, [&, file = name.text()] { return mLoader.prefab(file); });
}

void Fields::bind(std::string_view key, Event<>& event) const {
    const Data* call = data().find(key);
    if (call == nullptr) return;
    // Without a bracket `find` gives `npos`, and `substr` takes the whole text.
    const std::string name = call->text().substr(0, call->text().find('('));
    for (const Node* node = &mOwner; node != nullptr; node = node->parent()) {
        for (const auto& component : node->components()) {
            if (const Handler* handler = component->findHandler(name)) {
                // The subscription lasts as long as the node of the component that exposed the
                // handler, which may be an ancestor of the owner.
                event.subscribe(component->lifetime(), callOf(*handler, *call));
                return;
            }
        }
    }
    call->fail(fmt::format("there is no handler \"{}\"", name));
}

Node& Fields::resolve(const Data& name) const {
    for (Node* scope = &mOwner; scope != nullptr; scope = scope->parent()) {
        // Descendants are tried before the scope itself.
        if (Node* found = scope->find(name.text())) return *found;
        if (scope->name() == name.text()) return *scope;
    }
    name.fail(fmt::format("there is no node \"{}\"", name.text()));
}

void Fields::failForLackOf(const std::type_info& type, const Node& node, const Data& place) {
    // The demangler allocates with `malloc`, hence `std::free`; on failure it gives null and the
    // raw type name is used.
    const std::unique_ptr<char, void (*)(void*)> readable(
        abi::__cxa_demangle(type.name(), nullptr, nullptr, nullptr), std::free);
    place.fail(fmt::format("\"{}\" has no {}", node.name(), readable ? readable.get() : type.name()));
}

} // namespace rummy
