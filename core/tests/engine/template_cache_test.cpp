// Templates read from files: decoded once, read again when the file changes, and
// nothing for files that are missing or not pictures.
#include "template_cache.h"

#include <gtest/gtest.h>

#include <fstream>

#include "bmp.h"

namespace {

using namespace engine;
namespace fs = std::filesystem;

void Write(const fs::path& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

class TemplateCacheTest : public testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("tm_cache_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                                           testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }
    fs::path dir_;
};

TEST_F(TemplateCacheTest, ChangedFileIsDecodedAgain) {
    TemplateCache cache;
    fs::path file = dir_ / "t.bmp";
    Write(file, EncodeBmp24(Image(2, 2, 0x112233)));
    auto first = cache.Load(file);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->image.at(1, 1), 0x112233u);
    EXPECT_EQ(cache.Load(file), first) << "an unchanged file is served from the cache";

    // Same size, other pixels, later time: must not be served from the cache.
    Write(file, EncodeBmp24(Image(2, 2, 0x445566)));
    fs::last_write_time(file, fs::last_write_time(file) + std::chrono::seconds(5));
    auto second = cache.Load(file);
    ASSERT_TRUE(second);
    EXPECT_EQ(second->image.at(1, 1), 0x445566u);

    // Other size at the same time stamp: read again as well.
    auto stamp = fs::last_write_time(file);
    Write(file, EncodeBmp24(Image(3, 1, 0x778899)));
    fs::last_write_time(file, stamp);
    auto third = cache.Load(file);
    ASSERT_TRUE(third);
    EXPECT_EQ(third->image.width, 3);

    fs::remove(file);
    EXPECT_FALSE(cache.Load(file));
}

TEST_F(TemplateCacheTest, MissingAndMalformedFilesGiveNothing) {
    TemplateCache cache;
    EXPECT_FALSE(cache.Load(dir_ / "absent.bmp"));
    Write(dir_ / "text.bmp", {'B', 'M', 'h', 'e', 'l', 'l', 'o'});
    EXPECT_FALSE(cache.Load(dir_ / "text.bmp"));
    EXPECT_FALSE(cache.Load(dir_));  // a folder
    std::vector<std::uint8_t> cut = EncodeBmp24(Image(4, 4, 1));
    cut.resize(cut.size() - 1);
    Write(dir_ / "cut.bmp", cut);
    EXPECT_FALSE(cache.Load(dir_ / "cut.bmp"));
}

}  // namespace
