#include "tests/support/game/fakes.h"

namespace rummy::testing {

bool FakeDevice::openAddress(const std::string& address) {
    openedAddresses.push_back(address);
    return true;
}

bool FakeDevice::setClipboard(const std::string& text) {
    if (!canCopy) return false;
    clipboardText = text;
    return true;
}

std::optional<Audio::Effect> FakeAudio::loadEffect(const std::filesystem::path& file) {
    if (!std::filesystem::exists(file)) return std::nullopt;
    mFiles.push_back(file.stem().string());
    // The handle is the file's place in mFiles, where playEffect looks the name up: the third file
    // loaded gets 2.
    return static_cast<Effect>(mFiles.size() - 1);
}

void FakeAudio::playMusic(const std::filesystem::path& file) {
    music = file.stem().string();
    ++musicStarts;
}

std::string MemoryStoreFile::read(std::error_code& error) {
    if (!contents) error = std::make_error_code(std::errc::no_such_file_or_directory);
    return contents.value_or("");
}

std::error_code MemoryStoreFile::replace(std::string_view newContents) {
    if (failsToWrite) return std::make_error_code(std::errc::no_space_on_device);
    contents = std::string(newContents);
    ++writes;
    return {};
}

std::string MemoryStoreFile::setAside(std::error_code& error) {
    if (!contents) {
        error = std::make_error_code(std::errc::no_such_file_or_directory);
        return {};
    }
    // The contents move to the list and leave the store empty, so the next read reports a missing
    // file.
    setAsideContents.push_back(*std::exchange(contents, std::nullopt));
    return "memory.broken";
}

} // namespace rummy::testing
