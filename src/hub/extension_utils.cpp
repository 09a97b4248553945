/*
 * Small helpers shared by the hub, for delayed calls, address checks, shortened text, image alpha
 * and truncated numbers.
 */
#include "hub/extension_utils.h"

#include "engine/core/url.h"
#include "engine/text/unicode.h"
#include "engine/time/scheduler.h"
#include "engine/toolkit/image.h"

#include <cmath>

namespace rummy::ExtensionUtils {

void InvokeDelayed(const Component* instance, Action callback, float delay) {
    if (instance != nullptr)
        instance->scheduler().after(instance->whileRunning(), delay, std::move(callback));
}

bool IsValidURL(std::string_view url) {
    return Url::parse(url).has_value();
}

std::string Truncate(std::string_view value, std::size_t maxLength) {
    return std::string(unicode::prefix(value, maxLength));
}

void SetTransparency(Image* image, float transparency) {
    if (image != nullptr) image->setColor(image->color().withAlpha(transparency));
}

float TruncateDecimal(float value, int places) {
    // The scaling is done in double to lose less precision than float would: 2.789 with 2 places
    // becomes 278.9, then 278, then 2.78. A negative number moves up, so -1.25 with 1 place gives
    // -1.2.
    const double power = std::pow(10.0, places);
    return static_cast<float>(std::trunc(power * value) / power);
}

} // namespace rummy::ExtensionUtils
