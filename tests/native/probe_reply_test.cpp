#include "probe_reply.h"

#include <gtest/gtest.h>

namespace {

struct ReplyCase {
    const char* reply;
    bool found;
    TemplatePoint point;  // after the probe; the caller's point starts at (7, 9)
};

class ProbeReply : public testing::TestWithParam<ReplyCase> {};

TEST_P(ProbeReply, ReadsFoundAndPoint) {
    TemplatePoint point{7, 9};
    EXPECT_EQ(ReadProbeReply(GetParam().reply, point), GetParam().found);
    EXPECT_EQ(point.x, GetParam().point.x);
    EXPECT_EQ(point.y, GetParam().point.y);
}

INSTANTIATE_TEST_SUITE_P(
    Table, ProbeReply,
    testing::Values(ReplyCase{"0|100|200", true, {100, 200}},
                    ReplyCase{"-1|-1|-1", false, {-1, -1}},  // the caller's point is overwritten
                    ReplyCase{"0|0|0", true, {0, 0}},        // the very top-left corner is a place
                    ReplyCase{"0|0|35", true, {0, 35}},
                    ReplyCase{"3|10|10", true, {10, 10}},  // any picture of the list
                    ReplyCase{"-1|10|10", false, {10, 10}},  // the index decides, not the corner
                    ReplyCase{" +2|1|1", true, {1, 1}},
                    ReplyCase{"|10|10", false, {10, 10}},  // no index
                    ReplyCase{"x|10|10", false, {10, 10}},
                    ReplyCase{"0|10|20|", true, {10, 20}},  // a trailing delimiter adds no field
                    ReplyCase{"", false, {7, 9}},           // fewer than three fields: untouched
                    ReplyCase{"0", false, {7, 9}},
                    ReplyCase{"0|5", false, {7, 9}},
                    ReplyCase{"0|5|", false, {7, 9}},
                    ReplyCase{"0| 12|\t-3", true, {12, -3}},  // leading blanks and signs
                    ReplyCase{"0|+8|-0", true, {8, 0}},
                    ReplyCase{"0|12abc|7", true, {12, 7}},
                    ReplyCase{"0|abc|x", true, {0, 0}},      // fields without digits read as 0
                    ReplyCase{"0||5", true, {0, 5}},
                    ReplyCase{"0|4294967297|1", true, {1, 1}},  // overlong numbers keep the low 32 bits
                    ReplyCase{"甲|3|乙", false, {3, 0}}),
    [](const auto& info) { return "Case" + std::to_string(info.index); });

TEST(SplitFields, DelimitersEndFields) {
    using V = std::vector<std::string_view>;
    EXPECT_EQ(SplitFields("", '|'), V{});
    EXPECT_EQ(SplitFields("|", '|'), V{""});
    EXPECT_EQ(SplitFields("a||b", '|'), (V{"a", "", "b"}));
    EXPECT_EQ(SplitFields("a|b|", '|'), (V{"a", "b"}));
    EXPECT_EQ(SplitFields("夜|神", '|'), (V{"夜", "神"}));
}

TEST(TemplatePath, NamesTheFourPictures) {
    EXPECT_EQ(TemplateRelativePath(3), "Bin\\Img\\105603.bmp");
    EXPECT_EQ(TemplatePath("C:\\Games\\Tarnhold", 1), "C:\\Games\\Tarnhold\\Bin\\Img\\105601.bmp");
    EXPECT_EQ(TemplatePath("D:\\x", 4), "D:\\x\\Bin\\Img\\105604.bmp");
}

}  // namespace
