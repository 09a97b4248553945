/*
 * Keeps the store in one file on disk, and gets an unreadable one out of the way by renaming it.
 */
#include "engine/store/store_file.h"

#include "engine/core/files.h"

namespace rummy {

std::string DiskStoreFile::read(std::error_code& error) {
    return readFile(mPath, error);
}

std::error_code DiskStoreFile::replace(std::string_view contents) {
    return replaceFile(mPath, contents);
}

std::string DiskStoreFile::setAside(std::error_code& error) {
    const std::string stem = name() + ".unreadable";
    std::string aside = stem;
    // With `x.unreadable` already taken, the next name tried is `x.unreadable-2`.
    for (int number = 2; std::filesystem::exists(aside, error); ++number)
        aside = stem + "-" + std::to_string(number);
    std::filesystem::rename(mPath, aside, error);
    return aside;
}

} // namespace rummy
