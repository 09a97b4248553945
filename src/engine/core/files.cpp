/*
 * Reads whole files, and replaces them by way of a draft that is renamed over the old file.
 * `Descriptor` closes its file on every way out of a function. A replacement keeps a fixed order:
 * lock the folder, write and sync the draft, rename it, then sync the folder.
 */
#include "engine/core/files.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

namespace rummy {

namespace {

// Call this straight after the failing call, before another one can change errno.
std::error_code lastError() {
    return {errno, std::generic_category()};
}

// Owns one descriptor. It cannot be copied, because two owners would close the same number twice.
class Descriptor {
public:
    // The permissions count only when the open creates the file.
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
        // A signal can interrupt the call before anything is written; the loop then tries again.
        // After a short write it sends what is left.
        if (written < 0 && errno != EINTR) return lastError();
        if (written > 0) contents.remove_prefix(static_cast<std::size_t>(written));
    }
    // The draft has to reach the disk before it is renamed, or a power cut could leave the new
    // name on incomplete contents.
    return ::fsync(file.number()) == 0 ? std::error_code() : lastError();
}

} // namespace

std::string readFile(const std::filesystem::path& path, std::error_code& error) {
    const Descriptor file(path, O_RDONLY);
    error = file.isOpen() ? std::error_code() : lastError();
    // Read straight into the string, made as large as the file says it is, and a little larger, so that
    // the read that finds the end needs no more room.
    struct stat status {};
    const std::size_t expected =
        !error && ::fstat(file.number(), &status) == 0 ? static_cast<std::size_t>(status.st_size) : 0;
    std::string contents(expected + 1, '\0');
    std::size_t size = 0;
    while (!error) {
        // Reached when the file is longer than its reported size. The room starts at one byte or
        // more, so doubling always enlarges it.
        if (size == contents.size()) contents.resize(2 * size);
        const ssize_t count = ::read(file.number(), contents.data() + size, contents.size() - size);
        if (count == 0) {
            contents.resize(size);
            return contents;
        }
        if (count > 0) size += static_cast<std::size_t>(count);
        if (count < 0 && errno != EINTR) error = lastError();
    }
    return {};
}

std::error_code replaceFile(const std::filesystem::path& path, std::string_view contents) {
    // Stays open until the function ends, since closing it releases the lock. A bare file name
    // means the current folder.
    const Descriptor folder(path.has_parent_path() ? path.parent_path() : ".", O_RDONLY | O_DIRECTORY);
    if (!folder.isOpen()) return lastError();
    // Two games that share a folder must not write the same draft at once.
    ::flock(folder.number(), LOCK_EX);

    // The draft lies beside the target because a rename cannot cross file systems.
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
