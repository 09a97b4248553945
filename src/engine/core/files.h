#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

namespace rummy {

/// The whole file, or nothing and a reason in `error`.
std::string readFile(const std::filesystem::path& path, std::error_code& error);

/// The same, read into the front of `room`, which grows as needed and is kept for the next file: the bytes
/// read, or 0 and a reason in `error`.
std::size_t readFileInto(const std::filesystem::path& path, std::string& room, std::error_code& error);

/// Gives the file new contents that only its owner can read. Whenever the process or the machine stops, the
/// file holds all of the old contents or all of the new; after an error, the old.
std::error_code replaceFile(const std::filesystem::path& path, std::string_view contents);

} // namespace rummy
