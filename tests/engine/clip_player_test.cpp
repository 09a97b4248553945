#include "engine/toolkit/clip_player.h"
#include "tests/engine/fakes.h"

#include <gtest/gtest.h>

namespace rummy {
namespace {

// Ten frames at 10 a second; a red square shows from the fifth frame on, so the first four are empty.
constexpr std::string_view LATE_SQUARE = R"({"v":"5.7.0","fr":10,"ip":0,"op":10,"w":100,"h":100,"layers":[
  {"ty":1,"ind":1,"ip":4,"op":10,"st":0,"sc":"#ff0000","sw":100,"sh":100,
   "ks":{"o":{"a":0,"k":100},"p":{"a":0,"k":[50,50]},"a":{"a":0,"k":[50,50]},"s":{"a":0,"k":[100,100]},
         "r":{"a":0,"k":0}}}]})";

class ClipPlayerTest : public SceneTest {};

TEST_F(ClipPlayerTest, AnEmptyFrameIsNotDrawnAndAFrameThatShowsIs) {
    Node& node = build("{name: clip, size: [100, 100], ClipPlayer: {}}");
    ClipPlayer& player = *node.get<ClipPlayer>();
    player.setClip(std::make_shared<const Clip>(std::string(LATE_SQUARE), "late.json"));
    ASSERT_TRUE(player.play(""));
    step();
    EXPECT_TRUE(stage.draw().batches.empty()) << "frame " << player.frame();

    steps(30, 0.02f);
    ASSERT_GE(player.frame(), 4);
    ASSERT_EQ(stage.draw().batches.size(), 1U);
    const Bitmap& shown = *stage.draw().batches[0].bitmap;
    EXPECT_EQ(shown.at(shown.width / 2, shown.height / 2), 0xFFFF0000U);
}

} // namespace
} // namespace rummy
