#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>

namespace rummy {

/// Where the key-value store is kept between runs.
class StoreFile {
public:
    virtual ~StoreFile() = default;

    virtual std::string name() const = 0;

    /// `error` is `no_such_file_or_directory` before the first write.
    virtual std::string read(std::error_code& error) = 0;

    /// All or nothing.
    virtual std::error_code replace(std::string_view contents) = 0;

    /// Keeps the present contents under a name of their own, which it returns.
    virtual std::string setAside(std::error_code& error) = 0;
};

class DiskStoreFile final : public StoreFile {
public:
    explicit DiskStoreFile(std::filesystem::path path) : mPath(std::move(path)) {}

    std::string name() const override { return mPath.string(); }
    std::string read(std::error_code& error) override;
    std::error_code replace(std::string_view contents) override;
    std::string setAside(std::error_code& error) override;

private:
    std::filesystem::path mPath;
};

} // namespace rummy
