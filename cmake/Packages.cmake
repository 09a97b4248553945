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

# The network and the server: Beast's WebSocket over Asio, TLS and hashes from OpenSSL, and SQLite.
find_package(Threads REQUIRED)
find_package(Boost 1.81 REQUIRED CONFIG)
find_package(OpenSSL REQUIRED)
find_package(SQLiteCpp REQUIRED)
add_library(rummy::network INTERFACE IMPORTED)
target_link_libraries(rummy::network INTERFACE Boost::headers OpenSSL::SSL OpenSSL::Crypto Threads::Threads
                                               nlohmann_json::nlohmann_json)
# Asio's own deprecated names are kept out, and Beast's separate compilation would need one more library.
target_compile_definitions(rummy::network INTERFACE BOOST_ASIO_NO_DEPRECATED)

# Picture downloads: libcurl's multi interface, polled by the game's frames.
find_package(CURL REQUIRED)
add_library(rummy::downloads INTERFACE IMPORTED)
target_link_libraries(rummy::downloads INTERFACE CURL::libcurl)
