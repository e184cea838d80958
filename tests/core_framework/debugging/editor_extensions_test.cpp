/*
 * Saves a small sprite through EditorExtensions::SaveTexture into a temporary folder, reads the
 * PNG back to compare it, then tries names and inputs that must be refused.
 */
#include "core_framework/debugging/editor_extensions.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "engine/platform/log.h"
#include "engine/render/pixel_image.h"
#include "tests/support/temp_folder.h"

using BRCore::Debugging::EditorExtensions;

TEST(EditorExtensions, SavesTheSpriteAsAPngNamedInTheFolderAndNowhereElse) {
    test_support::TempFolder folder;
    const auto inside = folder.Path() / "icons";
    std::filesystem::create_directories(inside);
    engine::PixelImage sprite;
    sprite.width = 3;
    sprite.height = 2;
    // Four bytes per pixel give 24 zero bytes. The single pixel set next sits in the last column
    // and row, so a flipped or misaligned image would not compare equal.
    sprite.rgba.assign(3 * 2 * 4, 0);
    sprite.Set(2, 1, {200, 10, 20, 255});

    ASSERT_TRUE(EditorExtensions::SaveTexture(sprite, inside.string(), "coin"));
    auto read = engine::PixelImage::ReadPng(inside / "coin.png");
    ASSERT_TRUE(read);
    EXPECT_EQ(read->width, 3);
    EXPECT_EQ(read->height, 2);
    EXPECT_EQ(read->rgba, sprite.rgba);

    // Opened before the refused calls, so that the message quoting the bad name is among the
    // captured lines.
    engine::LogCapture capture;
    for (const char* name : {"", "../coin", "..", "sub/coin", "a\\b"}) {
        EXPECT_FALSE(EditorExtensions::SaveTexture(sprite, inside.string(), name)) << name;
    }
    // From inside icons, "../coin" would land here.
    EXPECT_FALSE(std::filesystem::exists(folder.Path() / "coin.png"));
    EXPECT_FALSE(EditorExtensions::SaveTexture(sprite, (folder.Path() / "missing").string(), "coin"));
    EXPECT_FALSE(EditorExtensions::SaveTexture(engine::PixelImage{}, inside.string(), "empty"));
    bool named = false;
    for (const auto& line : capture.Lines()) named |= line.message.find("\"../coin\"") != std::string::npos;
    EXPECT_TRUE(named);
}
