#include "engine/core/files.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdio>

namespace rummy {

namespace {

std::error_code lastError() {
    return {errno, std::generic_category()};
}

class Descriptor {
public:
    Descriptor(const std::filesystem::path& path, int flags)
        : mNumber(::open(path.c_str(), flags | O_CLOEXEC, S_IRUSR | S_IWUSR)) {}
    ~Descriptor() {
        if (isOpen()) ::close(mNumber);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;

    bool isOpen() const { return mNumber >= 0; }
    int number() const { return mNumber; }

private:
    int mNumber;
};

std::error_code writeDurably(const std::filesystem::path& path, std::string_view contents) {
    const Descriptor file(path, O_WRONLY | O_CREAT | O_TRUNC);
    if (!file.isOpen()) return lastError();
    while (!contents.empty()) {
        const ssize_t written = ::write(file.number(), contents.data(), contents.size());
        if (written < 0 && errno != EINTR) return lastError();
        if (written > 0) contents.remove_prefix(static_cast<std::size_t>(written));
    }
    return ::fsync(file.number()) == 0 ? std::error_code() : lastError();
}

} // namespace

std::string readFile(const std::filesystem::path& path, std::error_code& error) {
    const Descriptor file(path, O_RDONLY);
    error = file.isOpen() ? std::error_code() : lastError();
    std::string contents;
    std::array<char, 65536> buffer{};
    while (!error) {
        const ssize_t count = ::read(file.number(), buffer.data(), buffer.size());
        if (count == 0) return contents;
        if (count > 0) contents.append(buffer.data(), static_cast<std::size_t>(count));
        if (count < 0 && errno != EINTR) error = lastError();
    }
    return {};
}

std::error_code replaceFile(const std::filesystem::path& path, std::string_view contents) {
    const Descriptor folder(path.has_parent_path() ? path.parent_path() : ".", O_RDONLY | O_DIRECTORY);
    if (!folder.isOpen()) return lastError();
    // Two games that share a folder must not write the same draft at once.
    ::flock(folder.number(), LOCK_EX);

    const std::filesystem::path draft = path.string() + ".new";
    std::error_code error = writeDurably(draft, contents);
    if (!error) std::filesystem::rename(draft, path, error);
    if (error) {
        ::unlink(draft.c_str());
        return error;
    }
    ::fsync(folder.number());
    return {};
}

} // namespace rummy
