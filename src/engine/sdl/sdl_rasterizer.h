/*
 * Makes the SDL rasterizer and saves bitmaps as PNG, returning false on failure.
 */
#pragma once

#include "engine/platform/rasterizer.h"

#include <filesystem>

namespace rummy::sdl {

std::unique_ptr<Rasterizer> makeRasterizer();

bool savePng(const Bitmap& bitmap, const std::filesystem::path& file);

} // namespace rummy::sdl
