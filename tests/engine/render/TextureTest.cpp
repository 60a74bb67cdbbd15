/*
 * Writes small picture files into a temporary content directory and loads them as textures through
 * the asset loaders. Good files are checked pixel by pixel and for being shared from the cache.
 * Bad ones must give no texture and an error that names the file or the reason. The fixture points
 * the content directory at its own folder and puts it back afterwards, as that setting and the
 * asset cache are shared by the whole process.
 */
#include "engine/content/Assets.h"
#include "engine/render/Texture.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <stb_image_write.h>

namespace bt
{
namespace
{
class TextureTest : public ::testing::Test
{
protected:
    TextureTest()
    {
        _previous = Content::directory();
        dir = std::filesystem::temp_directory_path() / ("bt_texture_" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir / "ui");
        Content::setDirectory(dir.string());
        // Clearing the cache here and again at the end keeps a texture loaded by one test from
        // answering for the same path in another.
        AssetLoaders::clearCache();
    }
    ~TextureTest() override
    {
        AssetLoaders::clearCache();
        Content::setDirectory(_previous);
        std::filesystem::remove_all(dir);
    }

    std::filesystem::path dir;

private:
    std::string _previous;
};

TEST_F(TextureTest, APngUnderContentLoadsThroughTheAssetCacheWithItsPixels)
{
    // 2 x 2: red, green / blue, half-transparent white (top row first).
    const uint8_t pixels[] = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 128};
    // The last argument is the length of a row in bytes: 2 pixels of 4 bytes.
    ASSERT_TRUE(stbi_write_png((dir / "ui/cross.png").c_str(), 2, 2, 4, pixels, 8));
    std::string error;
    auto first = AssetLoaders::load(typeid(Texture), "ui/cross.png", error);
    ASSERT_TRUE(first) << error;
    auto second = AssetLoaders::load(typeid(Texture), "ui/cross.png", error);
    // Both loads must return the same object, not two equal ones.
    EXPECT_EQ(first, second);
    // The loader hands back an untyped pointer. The cast is valid because typeid(Texture) was the
    // type asked for.
    const auto& t = *std::static_pointer_cast<Texture>(first);
    EXPECT_EQ(t.width(), 2);
    EXPECT_EQ(t.height(), 2);
    EXPECT_EQ(t.pixel(1, 0), (Color{0, 1, 0, 1}));
    EXPECT_EQ(t.pixel(0, 1), (Color{0, 0, 1, 1}));
    EXPECT_NEAR(t.pixel(1, 1).a, 128.0f / 255.0f, 1e-6f);
    EXPECT_EQ(t.pixel(2, 0), Color::clear()); // outside
    EXPECT_EQ(t.glTexture(), 0u);              // no display: pixels only
}

TEST_F(TextureTest, MissingOrBrokenFilesAreRefusedWithAMessage)
{
    std::ofstream(dir / "ui/broken.png") << "not a picture";
    std::string error;
    EXPECT_FALSE(AssetLoaders::load(typeid(Texture), "ui/missing.png", error));
    EXPECT_NE(error.find("missing.png"), std::string::npos);
    // The message is cleared before each load, so text from an earlier failure can't satisfy the
    // next check.
    error.clear();
    EXPECT_FALSE(AssetLoaders::load(typeid(Texture), "ui/broken.png", error));
    EXPECT_NE(error.find("broken.png"), std::string::npos);

    // Only a header claiming 12000 x 12000 pixels (half a gigabyte decoded), and no picture data after it.
    const unsigned char huge[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0, 0, 13, 'I', 'H', 'D', 'R',
                                  0, 0, 0x2E, 0xE0, 0, 0, 0x2E, 0xE0, 8, 6, 0, 0, 0, 0, 0, 0, 0};
    std::ofstream(dir / "ui/huge.png", std::ios::binary).write(reinterpret_cast<const char*>(huge), sizeof(huge));
    error.clear();
    EXPECT_FALSE(AssetLoaders::load(typeid(Texture), "ui/huge.png", error));
    EXPECT_NE(error.find("larger than"), std::string::npos) << error;

    // A small picture whose second data chunk claims a gigabyte the file does not have.
    std::string claims(reinterpret_cast<const char*>(huge), 33);
    // The copied 33 bytes are the PNG signature (8) and the whole header chunk (25). Width and
    // height are big-endian at bytes 16 to 23, so these four writes turn 12000 x 12000 into 64 x
    // 64 and get the file past the size limit.
    claims[18] = 0;
    claims[19] = 64;
    claims[22] = 0;
    claims[23] = 64;
    claims += std::string("\0\0\0\2IDAT\0\0\0\0\0\0", 14);
    // The length 0x40000000 is 1073741824, the number expected in the message, yet only 16 bytes
    // follow.
    claims += std::string("\x40\0\0\0IDAT", 8) + std::string(16, '\0');
    std::ofstream(dir / "ui/claims.png", std::ios::binary) << claims;
    error.clear();
    EXPECT_FALSE(AssetLoaders::load(typeid(Texture), "ui/claims.png", error));
    EXPECT_NE(error.find("IDAT chunk claims 1073741824 bytes"), std::string::npos) << error;

    // Pictures of other formats named .png are refused, though the decoder could read them.
    const uint8_t pixel[] = {255, 0, 0, 255};
    ASSERT_TRUE(stbi_write_bmp((dir / "ui/bitmap.png").c_str(), 1, 1, 4, pixel));
    ASSERT_TRUE(stbi_write_jpg((dir / "ui/photo.png").c_str(), 1, 1, 4, pixel, 90));
    for (const char* other : {"ui/bitmap.png", "ui/photo.png"})
    {
        error.clear();
        EXPECT_FALSE(AssetLoaders::load(typeid(Texture), other, error)) << other;
        EXPECT_NE(error.find("not a PNG file"), std::string::npos) << error;
    }
}
} // namespace
} // namespace bt
