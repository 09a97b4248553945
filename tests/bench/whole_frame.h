#pragma once

#include <SDL.h>

namespace rummy::testing {

/// Waits until the frame just presented has been drawn. Mesa without a GPU draws only when something needs
/// the pixels, and may drop a frame that the next one covers; reading one pixel back makes every frame whole.
inline void awaitWholeFrame() {
    SDL_Renderer* renderer = SDL_GetRenderer(SDL_GL_GetCurrentWindow());
    if (renderer == nullptr) return;
    const SDL_Rect pixel{0, 0, 1, 1};
    Uint32 colour = 0;
    SDL_RenderReadPixels(renderer, &pixel, SDL_PIXELFORMAT_ARGB8888, &colour, sizeof colour);
}

} // namespace rummy::testing
