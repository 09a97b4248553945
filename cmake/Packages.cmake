# The Debian packages under the engine, as two targets: SDL, which only src/engine/sdl includes, and the
# libraries for data, text and clips. scripts/setup installs them.
find_package(PkgConfig REQUIRED)
pkg_check_modules(rummy_sdl REQUIRED IMPORTED_TARGET sdl2 SDL2_image SDL2_ttf SDL2_mixer)
pkg_check_modules(rummy_media REQUIRED IMPORTED_TARGET yaml-cpp rlottie libutf8proc zlib)
find_package(fmt REQUIRED)
find_package(nlohmann_json REQUIRED)
find_package(CLI11 REQUIRED)

add_library(rummy::sdl INTERFACE IMPORTED)
target_link_libraries(rummy::sdl INTERFACE PkgConfig::rummy_sdl)

# tweeny and glm are headers only; tweeny has no CMake configuration of its own.
add_library(rummy::media INTERFACE IMPORTED)
target_link_libraries(rummy::media INTERFACE PkgConfig::rummy_media fmt::fmt nlohmann_json::nlohmann_json)
