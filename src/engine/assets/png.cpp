#include "engine/assets/png.h"

#include <zlib.h>

#include <cstdint>

namespace rummy {

namespace {

constexpr std::string_view SIGNATURE = "\x89PNG\r\n\x1a\n";

/// A chunk is its length, its type, its data and a checksum of those two; all but the data take four bytes.
constexpr std::size_t FIELD = 4;

std::uint32_t bigEndian(std::string_view bytes) {
    std::uint32_t value = 0;
    for (const char byte : bytes.substr(0, FIELD)) value = value << 8U | static_cast<unsigned char>(byte);
    return value;
}

} // namespace

std::optional<Vec2> soundPngSize(std::string_view bytes) {
    if (!bytes.starts_with(SIGNATURE)) return std::nullopt;
    bytes.remove_prefix(SIGNATURE.size());

    std::optional<Vec2> size;
    while (bytes.size() >= 3 * FIELD && bytes.size() - 3 * FIELD >= bigEndian(bytes)) {
        const std::string_view chunk = bytes.substr(FIELD, FIELD + bigEndian(bytes));
        const uLong checksum = crc32_z(0, reinterpret_cast<const Bytef*>(chunk.data()), chunk.size());
        if (checksum != bigEndian(bytes.substr(FIELD + chunk.size()))) break;
        if (chunk.starts_with("IEND")) return size;
        if (chunk.starts_with("IHDR") && chunk.size() >= 3 * FIELD)
            size = Vec2(bigEndian(chunk.substr(FIELD)), bigEndian(chunk.substr(2 * FIELD)));
        bytes.remove_prefix(chunk.size() + 2 * FIELD);
    }
    return std::nullopt;
}

} // namespace rummy
