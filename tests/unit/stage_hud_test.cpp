// The head-up display: glyph cells, the shown score, zero padding, gauges and texts.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "stage/hud.h"
#include "stage/stage_steps.h"
#include "stage_fixture.h"

namespace {

using stagetest::StageTest;

// Reads back what the glyph drawers did from the recorded copies. A cell is 5 pixels wide in the
// strip, and refused copies are listed as well, so a glyph that was not drawn still takes its
// place in both lists.
class Hud : public StageTest {
 protected:
  // The cells that the glyph copies named, and the pen positions.
  std::vector<int32_t> Cells() const {
    std::vector<int32_t> out;
    for (const auto& c : back->Of("glyphs")) out.push_back(c.rect.Left / 5);
    return out;
  }
  std::vector<int32_t> Pens() const {
    std::vector<int32_t> out;
    for (const auto& c : back->Of("glyphs")) out.push_back(c.x);
    return out;
  }
};

// Digits 1 to 9 lie in cells 0 to 8 and the digit 0 in cell 9, after which the label cells begin.
// The last argument is the gap between glyphs: 5 + 2 moves the pen by 7. The rate is padded to two
// digits, so 7 is drawn as cells 9 and 6.
TEST_F(Hud, GlyphDrawersPickTheirCells) {
  StageSteps::DrawRateGlyphs(0, 0, 60, 2);
  EXPECT_EQ(Cells(), (std::vector<int32_t>{10, 11, 12, 13, 5, 9}));
  EXPECT_EQ(Pens(), (std::vector<int32_t>{0, 7, 14, 21, 28, 35}));
  back->calls.clear();
  StageSteps::DrawRateGlyphs(0, 0, 7, 2);
  EXPECT_EQ(Cells(), (std::vector<int32_t>{10, 11, 12, 13, 9, 6}));
  back->calls.clear();
  StageSteps::DrawScoreGlyphs(50, 0, "0001234509", 2);
  EXPECT_EQ(Cells(), (std::vector<int32_t>{14, 15, 16, 17, 18, 13, 9, 9, 9, 0, 1, 2, 3, 4, 9, 8}));
  EXPECT_EQ(Pens().back(), 50 + 15 * 7);
  back->calls.clear();
  StageSteps::DrawLivesGlyphs(180, 0, 3, 2);
  EXPECT_EQ(Cells(), (std::vector<int32_t>{19, 20, 21, 22, 13, 2}));
  for (const auto& c : back->Of("glyphs")) {
    EXPECT_EQ(c.rect.Right - c.rect.Left, 5);
    EXPECT_EQ(c.rect.Bottom, 9);
    EXPECT_EQ(c.flags, 1);
    EXPECT_TRUE(c.drawn);
  }
}

TEST_F(Hud, AGlyphOutsideTheStripIsNotDrawnButThePenMoves) {
  StageSteps::DrawLivesGlyphs(180, 0, -1, 2);  // the frame in which the continue prompt opens
  const auto glyphs = back->Of("glyphs");
  ASSERT_EQ(glyphs.size(), 6u);
  for (size_t i = 0; i < 5; ++i) EXPECT_TRUE(glyphs[i].drawn);
  EXPECT_FALSE(glyphs[5].drawn);
  EXPECT_EQ(glyphs[5].x, 180 + 5 * 7);
  back->calls.clear();
  // Six label glyphs come first, so the minus sign is copy 6 and the 5 is copy 7. The sign has no
  // cell, yet the digit after it is still drawn.
  StageSteps::DrawScoreGlyphs(0, 0, "-5", 2);
  EXPECT_FALSE(back->Of("glyphs")[6].drawn);
  EXPECT_TRUE(back->Of("glyphs")[7].drawn);
}

// Each step adds a tenth of the gap, rounded down, plus 5: 1234 / 10 + 5 = 128, then 1106 / 10 + 5
// = 115 makes 243. With a gap of 4 the step is still 5, which overshoots to 1235, and a value
// above the score is set to the score in the next frame.
TEST_F(Hud, ShownScoreClosesATenthOfTheGapPlusFiveAndSettles) {
  stage.score = 1234;
  std::vector<std::string> shown;
  // The limit of 60 ends the loop if the score never settles. The test for an empty list has to
  // come first, as back() on an empty vector is undefined.
  for (int f = 0; f < 60 && (shown.empty() || shown.back() != "1234"); ++f)
    shown.push_back(StageSteps::StepDisplayedScore());
  // 0 -> 128 -> 243 -> 347 ... 1230, 1235 (one frame over), 1234.
  ASSERT_EQ(shown.size(), 33u);
  EXPECT_EQ(shown[0], "128");
  EXPECT_EQ(shown[1], "243");
  EXPECT_EQ(shown[2], "347");
  EXPECT_EQ(shown[30], "1230");
  EXPECT_EQ(shown[31], "1235");
  EXPECT_EQ(shown[32], "1234");
  for (const std::string& s : shown) EXPECT_LE(std::stoi(s), 1234 + 4);
  stage.score = 0;  // a continue: the shown score drops at once
  EXPECT_EQ(StageSteps::StepDisplayedScore(), "0");
  stage.score = 3;
  EXPECT_EQ(StageSteps::StepDisplayedScore(), "5");
  EXPECT_EQ(StageSteps::StepDisplayedScore(), "3");
  EXPECT_EQ(StageSteps::StepDisplayedScore(), "3");
}

// The width is a minimum, so longer numbers are not cut. The zeros go in front of the finished
// text, sign included, which gives 00-5 for -5.
TEST_F(Hud, ZeroPad) {
  struct Case {
    int32_t value, width;
    const char* want;
  };
  const Case cases[] = {
      {0, 10, "0000000000"}, {1234, 10, "0000001234"}, {2147483647, 10, "2147483647"}, {123456, 3, "123456"},
      {7, 0, "7"},           {-5, 4, "00-5"}};
  for (const Case& c : cases) EXPECT_EQ(StageSteps::ZeroPad(c.value, c.width), c.want) << c.value;
}

// The bar is 2.4 pixels per point less 3: 50 gives 120 - 3 = 117, and 1 gives -0.6, rounded to -1.
// The marker stands at 2.4 per point plus 6, so 126 for 50, but at 243 for a full gauge. A full
// gauge changes its picture between odd and even frames.
TEST_F(Hud, LaserAndComboGauges) {
  struct Case {
    int32_t gauge;
    int16_t active;
    int32_t frame;
    int32_t width, marker;
    const char* picture;
  };
  const Case cases[] = {
      {100, 0, 1, 237, 243, "gauge3"}, {100, 0, 2, 237, 243, "gauge2"}, {50, 0, 1, 117, 126, "gauge2"},
      {50, -1, 1, 117, 126, "gauge3"}, {0, 0, 1, -3, 6, "gauge2"},      {1, 0, 1, -1, 8, "gauge2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "gauge " << c.gauge << " frame " << c.frame);
    stage.laserGauge = c.gauge, stage.laserActive = c.active, stage.frameInPeriod = c.frame;
    back->calls.clear();
    StageSteps::DrawHudFirstBlock();
    const auto bar = back->Of(c.picture);
    ASSERT_EQ(bar.size(), 1u);
    EXPECT_EQ(bar[0].rect.Right, c.width);
    // A width of zero or less is still passed to the copy, which the display refuses, so the call
    // is recorded but nothing is drawn.
    EXPECT_EQ(bar[0].drawn, c.width > 0);
    const auto lines = back->Of("line");
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[1].x, c.marker);
    EXPECT_EQ(lines[1].colour, 0xFF0000);
  }
  stage.comboTimer = 240;
  back->calls.clear();
  StageSteps::DrawHudFirstBlock();
  EXPECT_EQ(back->Of("gauge1")[0].rect.Right, 240);
  EXPECT_EQ(back->Of("line")[0].x, 243);
  EXPECT_EQ(back->Of("line")[0].colour, 0xFF);
}

TEST_F(Hud, TextsOfAFreshStageAndOfAFullCharge) {
  StageSteps::DrawHudFirstBlock();
  StageSteps::DrawStatusLine();
  // The fresh stage's speedLevel of 2 is shown as 1. The string is split before its last 0 because
  // a hex escape takes in every hex digit that follows it.
  EXPECT_EQ(back->Texts(), (std::vector<std::string>{"Power:0%!", "Laser:100%",
                                                     "Atack Level:1  SPEED Level:1  Sheild Level\xEF\xBC\x9A"
                                                     "0"}));
  // The charge runs to 1000 and is shown as a percentage. At full charge its text is white on odd
  // frames and red on even ones. The combo text appears only with a count, between the power and
  // the laser text.
  stage.chargeValue = 1000;
  stage.comboCount = 3;
  for (int32_t frame : {1, 2}) {
    stage.frameInPeriod = frame;
    back->calls.clear();
    StageSteps::DrawHudFirstBlock();
    const auto texts = back->Of("text");
    ASSERT_GE(texts.size(), 3u);
    EXPECT_EQ(texts[0].text, "Power:100%!");
    EXPECT_EQ(texts[0].colour, frame % 2 == 0 ? 0xFF : 0xFFFFFF);
    EXPECT_EQ(texts[1].text, "3Combo!");
    EXPECT_EQ(texts[1].x, 250);
  }
  stage.chargeValue = 505;
  back->calls.clear();
  StageSteps::DrawHudFirstBlock();
  EXPECT_EQ(back->Texts()[0], "Power:50%!");
}

TEST_F(Hud, BossGauge) {
  struct Case {
    int32_t hp, maxHp;
    int32_t width;
    const char* text;
  };
  const Case cases[] = {
      {500, 500, 400, "100%"}, {250, 500, 200, "50%"}, {1, 200, 0, "0%"},   // 0.5 % rounds to even 0
      {3, 200, 8, "2%"},       {0, 0, 0, "0%"},        {50, -10, 0, "0%"},  // no full value: 0 %
      {-10, 100, -40, "-10%"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.hp << "/" << c.maxHp);
    stage.bossEntering = -1;
    stage.enemies[kBossSlot].hp = c.hp;
    stage.bossMaxHp = c.maxHp;
    back->calls.clear();
    StageSteps::DrawHudFirstBlock();
    const auto bar = back->Of("gauge4");
    ASSERT_EQ(bar.size(), 1u);
    EXPECT_EQ(bar[0].rect.Right, c.width);
    EXPECT_EQ(bar[0].x, 230);
    EXPECT_EQ(back->Texts().back(), c.text);
    // The whole percentage stays on screen and ends at its right edge.
    const auto texts = back->Of("text");
    // The text is placed by its measured width, so it moves with its length: at 6 pixels a
    // character, 100% starts at 616 and 0% at 628.
    EXPECT_EQ(texts.back().x + static_cast<int32_t>(std::string(c.text).size()) * stagetest::TestSurface::kCharWidth,
              640);
  }
  // With the boss neither entering nor in its phase, the gauge is not even attempted, unlike an
  // empty one, whose copy is recorded as refused.
  stage.bossEntering = 0;
  back->calls.clear();
  StageSteps::DrawHudFirstBlock();
  EXPECT_TRUE(back->Of("gauge4").empty());
}

}  // namespace
