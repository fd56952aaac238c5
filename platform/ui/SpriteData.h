// platform/ui/SpriteData.h — one image held in memory: 8-bit RGBA, straight alpha, rows from
// the top down.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace engine {

struct SpriteData {
    std::string name;
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;  // width × height × 4
    // Pixels at each edge that keep their size when the image is stretched (a rounded panel's
    // corners); 0 = stretch the whole image.
    int border = 0;
    std::string source;  // "generated" or the PNG file it came from

    // Channel `c` (0..3) of pixel (x, y); 0 outside the image.
    uint8_t at(int x, int y, int c) const {
        if (x < 0 || y < 0 || x >= width || y >= height || c < 0 || c > 3) return 0;
        return rgba[(static_cast<size_t>(y) * width + x) * 4 + c];
    }
};

}  // namespace engine
