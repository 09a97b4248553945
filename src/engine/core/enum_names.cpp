/*
 * Cuts an enumeration's list at its commas; the trimmed names are views into that list.
 */
#include "engine/core/enum_names.h"

#include "engine/core/strings.h"

namespace rummy {

std::vector<std::string_view> detail::splitListedNames(std::string_view list) {
    std::vector<std::string_view> names = split(list, ',');
    for (std::string_view& name : names) name = trim(name);
    return names;
}

} // namespace rummy
