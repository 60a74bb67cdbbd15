/*
 * Builds RGBA images from PNG files, a single colour or raw bytes, and reads single pixels back.
 * Each path ends in the constructor, which fits the buffer to the dimensions, so pixel() needs
 * only a bounds check before indexing. Asset fields reach loadPng through a loader registered at
 * start-up.
 */
#include "engine/render/Texture.h"

#include "engine/content/Assets.h"
#include "engine/core/Files.h"
#include "engine/render/detail/GpuRelease.h"
#include "engine/render/detail/PngDecode.h"

#include <algorithm>
#include <cmath>

namespace bt
{
namespace
{
// Rounds to nearest after clamping: 0.5 gives 127.5, stored as 128.
uint8_t toByte(float v) { return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }

// PNG files named by Asset<Texture> fields load through the content cache.
[[maybe_unused]] const bool g_loaderRegistered = [] {
    AssetLoaders::add<Texture>(
        [](const std::string& path, std::string& error) { return Texture::loadPng(path, error); });
    return true;
}();
} // namespace

Texture::Texture(int width, int height, std::vector<uint8_t> rgba)
    : _width(std::max(0, width)), _height(std::max(0, height)), _pixels(std::move(rgba))
{
    // Short data is padded with transparent black and extra bytes are cut; negative dimensions
    // have already become 0.
    _pixels.resize(static_cast<size_t>(_width) * static_cast<size_t>(_height) * 4, 0);
}

Texture::~Texture() { detail::releaseTexture(_glName, _glContext); }

std::shared_ptr<Texture> Texture::loadPng(const std::string& path, std::string& error)
{
    std::string bytes, why;
    int w = 0;
    int h = 0;
    std::vector<uint8_t> pixels;
    if (!files::readRegular(path, bytes, why) || !detail::decodePng(bytes, w, h, pixels, why))
    {
        error = "cannot read image " + path + ": " + why;
        return nullptr;
    }
    return std::make_shared<Texture>(w, h, std::move(pixels));
}

std::shared_ptr<Texture> Texture::solid(int width, int height, Color c)
{
    // Clamped before the cast, since a negative int would turn into a huge size_t.
    std::vector<uint8_t> pixels(static_cast<size_t>(std::max(0, width)) * static_cast<size_t>(std::max(0, height)) * 4);
    for (size_t i = 0; i < pixels.size(); i += 4)
    {
        pixels[i] = toByte(c.r);
        pixels[i + 1] = toByte(c.g);
        pixels[i + 2] = toByte(c.b);
        pixels[i + 3] = toByte(c.a);
    }
    return std::make_shared<Texture>(width, height, std::move(pixels));
}

Color Texture::pixel(int x, int y) const
{
    if (x < 0 || y < 0 || x >= _width || y >= _height)
    {
        return Color::clear();
    }
    // Four bytes per pixel, row by row: x 2, y 1 in a texture 4 wide starts at byte 24.
    const size_t i = (static_cast<size_t>(y) * static_cast<size_t>(_width) + static_cast<size_t>(x)) * 4;
    return {_pixels[i] / 255.0f, _pixels[i + 1] / 255.0f, _pixels[i + 2] / 255.0f, _pixels[i + 3] / 255.0f};
}
} // namespace bt
