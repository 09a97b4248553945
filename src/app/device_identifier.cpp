#include "app/device_identifier.h"

#include "engine/core/strings.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <random>

namespace rummy {

namespace {

constexpr std::size_t DEVICE_ID_LENGTH = 32;

bool isDeviceIdentifier(const std::string& text) {
    return text.size() == DEVICE_ID_LENGTH && std::ranges::all_of(text, [](char c) {
               return std::isxdigit(static_cast<unsigned char>(c)) != 0;
           });
}

} // namespace

std::string deviceIdentifier(const std::filesystem::path& file, const Log& log) {
    std::error_code error;
    if (std::filesystem::exists(file, error)) {
        std::string identifier;
        if (std::ifstream in(file); in) std::getline(in, identifier);
        identifier = std::string(trim(identifier));
        // A damaged file is kept as it is: replacing it would leave the player's account behind for good.
        if (!isDeviceIdentifier(identifier)) {
            log.error("the device's identifier in {} cannot be read; the game backend is out of reach",
                      file.string());
            return {};
        }
        // A copy that others could read would let them play as this player.
        std::filesystem::permissions(
            file, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write, error);
        return identifier;
    }
    std::random_device entropy;
    std::uniform_int_distribution<int> digit(0, 15);
    std::string identifier;
    while (identifier.size() < DEVICE_ID_LENGTH) identifier += "0123456789abcdef"[digit(entropy)];
    const int descriptor = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, S_IRUSR | S_IWUSR);
    const std::string line = identifier + '\n';
    const bool kept =
        descriptor >= 0 && ::write(descriptor, line.data(), line.size()) == static_cast<ssize_t>(line.size());
    if (descriptor >= 0) ::close(descriptor);
    if (kept) return identifier;
    // Half an identifier would pass for a damaged one on the next run.
    if (descriptor >= 0) std::filesystem::remove(file, error);
    log.error("cannot keep the device's identifier in {}", file.string());
    return {};
}

} // namespace rummy
