#pragma once

#include <fmt/core.h>

#include <functional>
#include <string_view>
#include <utility>

namespace rummy {

/// Lines of plain text for whoever runs the game; where they go is the sink's business.
class Log {
public:
    enum class Level { Debug, Warning, Error };
    using Sink = std::function<void(Level, std::string_view)>;

    explicit Log(Sink sink, Level lowest = Level::Debug) : mSink(std::move(sink)), mLowest(lowest) {}

    template <class... Args>
    void debug(fmt::format_string<Args...> format, Args&&... args) const {
        write(Level::Debug, format, fmt::make_format_args(args...));
    }
    template <class... Args>
    void warning(fmt::format_string<Args...> format, Args&&... args) const {
        write(Level::Warning, format, fmt::make_format_args(args...));
    }
    template <class... Args>
    void error(fmt::format_string<Args...> format, Args&&... args) const {
        write(Level::Error, format, fmt::make_format_args(args...));
    }

private:
    void write(Level level, fmt::string_view format, fmt::format_args args) const {
        if (level >= mLowest) mSink(level, fmt::vformat(format, args));
    }

    Sink mSink;
    Level mLowest;
};

/// How log lines spell a flag.
constexpr std::string_view flagText(bool flag) {
    return flag ? "True" : "False";
}

} // namespace rummy
