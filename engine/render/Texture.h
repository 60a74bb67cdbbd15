// An RGBA image for the overlay, UI images and materials. Loaded from PNG files under content/
// (a field of type Asset<Texture> names the file) or made in code; the pixels stay in memory so
// textures work without a display, and the GPU copy is made on first draw.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace bt
{
class Texture
{
public:
    // rgba holds width * height * 4 bytes, top row first.
    Texture(int width, int height, std::vector<uint8_t> rgba);
    ~Texture();
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;

    // Null with an error message when the file is missing or not an image.
    static std::shared_ptr<Texture> loadPng(const std::string& path, std::string& error);
    // A one-colour texture.
    static std::shared_ptr<Texture> solid(int width, int height, Color c);

    int width() const { return _width; }
    int height() const { return _height; }
    const std::vector<uint8_t>& pixels() const { return _pixels; }
    // The pixel at column x, row y counted from the top.
    Color pixel(int x, int y) const;
    // Nearest texels when true (pixel art), smooth when false.
    bool pointFilter = false;

    // The GL texture name in the current context, uploaded on first use; 0 without a context.
    unsigned glTexture() const;

private:
    int _width;
    int _height;
    std::vector<uint8_t> _pixels;
    mutable unsigned _glName = 0;
    mutable uint64_t _glContext = 0;
};
} // namespace bt
