#pragma once

#include "engine/draw/bitmap.h"

#include <SDL.h>

#include <memory>

namespace rummy::sdl {

template <auto Free>
struct Freer {
    template <class T>
    void operator()(T* object) const {
        Free(object);
    }
};

/// Owns an object of one of the C libraries.
template <class T, auto Free>
using Handle = std::unique_ptr<T, Freer<Free>>;

using Surface = Handle<SDL_Surface, SDL_FreeSurface>;

/// A surface that shares the bitmap's pixels, for SDL to read them.
inline Surface surfaceOver(const Bitmap& bitmap, Uint32 format) {
    auto* pixels = const_cast<std::uint32_t*>(bitmap.pixels.data());
    return Surface(
        SDL_CreateRGBSurfaceWithFormatFrom(pixels, bitmap.width, bitmap.height, 32, bitmap.pitch(), format));
}

/// Keeps one of SDL's subsystems running, if it could be started.
class Subsystem {
public:
    explicit Subsystem(Uint32 flags) : mFlags(SDL_InitSubSystem(flags) == 0 ? flags : 0) {}
    ~Subsystem() { SDL_QuitSubSystem(mFlags); }
    Subsystem(const Subsystem&) = delete;
    Subsystem& operator=(const Subsystem&) = delete;

    bool isRunning() const { return mFlags != 0; }

private:
    Uint32 mFlags;
};

} // namespace rummy::sdl
