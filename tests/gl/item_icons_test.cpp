// item_icons_test: the generated item icons are where the icon cache looks,
// square RGBA pictures that fill a fair part of their square ("none" is
// blank), one distinct picture per image file; and the cache's textures
// carry each icon's own size. The file checks need no OpenGL context.
#include <gtest/gtest.h>

#include <glad/gl.h>
#include <stb_image.h>

#include <cstring>
#include <map>
#include <string>

#include "gl_context.h"
#include "item.h"
#include "storage.h"
#include "test_support.h"

namespace {

struct ItemIconFiles : ::testing::Test {
    void SetUp() override { data_root.InitStorage(); }
    TempDataRoot data_root;
};

double CoveredShare(const ItemIcon& icon) {
    int covered = 0;
    for (int i = 0; i < icon.width * icon.height; ++i) covered += icon.bytes[i * 4 + 3] > 150;
    return double(covered) / (icon.width * icon.height);
}

TEST_F(ItemIconFiles, EveryItemHasASquareRgbaIcon) {
    for (int value = 0; value < ITEM_KIND_COUNT; ++value) {
        const auto item = static_cast<ItemID>(value);
        SCOPED_TRACE(ITEM_NAMES[value]);
        const auto path = Storage::IMAGES / "items" / GetItemFile(item);
        int w = 0, h = 0, channels = 0;
        ASSERT_TRUE(stbi_info(path.c_str(), &w, &h, &channels)) << path;
        EXPECT_EQ(channels, 4);
        const ItemIcon icon = GetItemIcon(item);
        ASSERT_NE(icon.bytes, nullptr);
        EXPECT_EQ(icon.width, w);
        EXPECT_EQ(icon.height, h);
        EXPECT_EQ(icon.width, icon.height);
        EXPECT_GE(icon.width, 32);
        EXPECT_EQ(icon.num_channels, 4);
        if (item == ItemID::none)
            EXPECT_EQ(CoveredShare(icon), 0.0);
        else
            EXPECT_GT(CoveredShare(icon), 0.2);
    }
}

TEST_F(ItemIconFiles, EachImageFileShowsItsOwnPicture) {
    std::map<std::string, std::string> file_by_pixels;
    for (int value = 0; value < ITEM_KIND_COUNT; ++value) {
        const auto item = static_cast<ItemID>(value);
        const ItemIcon icon = GetItemIcon(item);
        const std::string pixels(reinterpret_cast<const char*>(icon.bytes), size_t(icon.width) * icon.height * 4);
        const auto [it, added] = file_by_pixels.emplace(pixels, GetItemFile(item));
        if (!added) {
            EXPECT_EQ(it->second, GetItemFile(item)) << "same picture as " << it->second;
        }
    }
    EXPECT_EQ(file_by_pixels.size(), 74u);
}

TEST(ItemIconTextures, TexturesCarryTheIconSize) {
    TempDataRoot root;
    root.InitStorage();
    TestGLContext context;
    ASSERT_TRUE(context.Ok()) << "no OpenGL 3.3 context";
    for (ItemID item : {ItemID::drill_t1, ItemID::jetpack_t2, ItemID::disk12, ItemID::none, static_cast<ItemID>(230)}) {
        const unsigned int texture = GetItemIconTexture(item);
        ASSERT_NE(texture, 0u);
        EXPECT_EQ(GetItemIconTexture(item), texture) << "made once";
        glBindTexture(GL_TEXTURE_2D, texture);
        GLint width = 0, height = 0;
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &width);
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &height);
        EXPECT_EQ(width, GetItemIcon(item).width);
        EXPECT_EQ(height, GetItemIcon(item).height);
    }
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

}  // namespace
