#pragma once

#include "engine/core/enum_names.h"
#include "engine/core/event.h"

#include <string>
#include <string_view>

namespace rummy {

class Component;
class Image;

namespace ExtensionUtils {

/// Runs `callback` after `delay` seconds, unless `instance` is null or stops running first.
void InvokeDelayed(const Component* instance, Action callback, float delay);

bool IsValidURL(std::string_view url);

/// At most `maxLength` characters, however many bytes each takes.
std::string Truncate(std::string_view value, std::size_t maxLength);

/// Sets the alpha of the image's colour, if there is an image.
void SetTransparency(Image* image, float transparency);

template <NamedEnum T>
std::string convertToString(T enumVal) {
    return std::string(enumName(enumVal));
}

/// Cuts towards zero instead of rounding.
float TruncateDecimal(float value, int places);

} // namespace ExtensionUtils

} // namespace rummy
