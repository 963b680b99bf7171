// A canvas as PNG file bytes (8-bit RGBA, colours un-premultiplied), for
// inspection tools and reference renders.
#pragma once
#include <cstdint>
#include <vector>

#include "skinui/paint/canvas.h"

namespace SkinUI {

// Empty when the canvas is empty or encoding fails.
std::vector<uint8_t> EncodeCanvasPng(const CCanvas& canvas);

}  // namespace SkinUI
