// The title's and the options' input rules, pass by pass: the repeat delay, the
// wrap, a stick resting off centre, and the bounds and toggle of the settings.
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "screens/menu_rules.h"

namespace {

// What is held during one pass.
struct Held {
  std::set<int32_t> keys;
  JoyReading pad;
};

Held Keys(std::initializer_list<int32_t> k) { return Held{std::set<int32_t>(k), {}}; }
Held StickY(int32_t y, std::initializer_list<int32_t> k = {}) {
  Held h{std::set<int32_t>(k), {}};
  h.pad.y = y;
  return h;
}
Held StickX(int32_t x) {
  Held h;
  h.pad.x = x;
  return h;
}

struct Title {
  int32_t cursor = 0, repeatDelay = 0;
  std::vector<int32_t> confirmed;
  // One title pass's input step, as RunTitleMenu runs it (the action puts the cursor back on "Start").
  void Pass(const Held& h) {
    auto down = [&](int32_t key) { return h.keys.count(key) > 0; };
    int32_t entry = MenuRules::TitleInput(cursor, repeatDelay, h.pad, down);
    if (entry >= 0) {
      confirmed.push_back(entry);
      cursor = MenuRules::kStart;
    }
    cursor = MenuRules::Wrap(cursor, MenuRules::kExit);
  }
  // The passes (1-based) on which the cursor moved.
  std::vector<int> MovesOver(const std::vector<Held>& passes) {
    std::vector<int> moved;
    for (size_t i = 0; i < passes.size(); ++i) {
      int32_t before = cursor;
      Pass(passes[i]);
      if (cursor != before) moved.push_back(static_cast<int>(i + 1));
    }
    return moved;
  }
};

std::vector<Held> Repeat(const Held& h, int n) { return std::vector<Held>(n, h); }
std::vector<Held> Then(std::vector<Held> a, const std::vector<Held>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

TEST(TitleMenuInput, HeldControlsMoveAtOnceThenEveryTenPasses) {
  struct Case {
    const char* what;
    std::vector<Held> passes;
    std::vector<int> moves;
  } cases[] = {
      {"Down held", Repeat(Keys({Key::Down}), 25), {1, 11, 21}},
      {"stick held down", Repeat(StickY(5000), 25), {1, 11, 21}},
      {"Down, let go, Down again",
       Then(Then(Repeat(Keys({Key::Down}), 1), Repeat(Keys({}), 1)), Repeat(Keys({Key::Down}), 1)),
       {1, 3}},
      // The stick resting at y 300 keeps the delay from being cleared by letting go ...
      {"Down, let go with the stick off centre, Down again",
       Then(Then(Repeat(StickY(300, {Key::Down}), 1), Repeat(StickY(300), 3)), Repeat(StickY(300, {Key::Down}), 12)),
       {1, 11}},
      // ... and a held move still repeats every 10 passes.
      {"Down held with the stick off centre", Repeat(StickY(-300, {Key::Down}), 21), {1, 11, 21}},
      {"stick inside the threshold", Repeat(StickY(4000), 15), {}},
  };
  for (const Case& c : cases) {
    Title t;
    EXPECT_EQ(t.MovesOver(c.passes), c.moves) << c.what;
  }
}

TEST(TitleMenuInput, WrapsAtBothEnds) {
  Title t;
  t.Pass(Keys({Key::Up}));
  EXPECT_EQ(t.cursor, MenuRules::kExit);
  t.Pass(Keys({}));
  t.Pass(Keys({Key::Down}));
  EXPECT_EQ(t.cursor, MenuRules::kStart);
}

TEST(TitleMenuInput, ConfirmCarriesOutTheHighlightedEntryAndReturnsToStart) {
  struct Case {
    const char* what;
    Held confirm;
  } cases[] = {{"Z", Keys({Key::Z})}, {"BT0", [] {
                                         Held h;
                                         h.pad.BT[0] = -1;
                                         return h;
                                       }()}};
  for (const Case& c : cases) {
    Title t;
    t.Pass(Keys({Key::Down}));
    t.Pass(Keys({}));
    t.Pass(Keys({Key::Down}));  // "Rec"
    t.Pass(Keys({}));
    t.Pass(c.confirm);
    EXPECT_EQ(t.confirmed, std::vector<int32_t>{MenuRules::kRec}) << c.what;
    EXPECT_EQ(t.cursor, MenuRules::kStart) << c.what;
    EXPECT_EQ(t.repeatDelay, MenuRules::kRepeatPasses) << c.what;
  }
}

TEST(TitleMenuInput, MoveWinsOverConfirmAndHeldZRepeats) {
  Title t;
  t.Pass(Keys({Key::Down, Key::Z}));
  EXPECT_EQ(t.cursor, 1);
  EXPECT_TRUE(t.confirmed.empty());
  for (int i = 0; i < 9; ++i) t.Pass(Keys({Key::Z}));
  EXPECT_TRUE(t.confirmed.empty());
  t.Pass(Keys({Key::Z}));  // the tenth pass after the move
  EXPECT_EQ(t.confirmed, std::vector<int32_t>{MenuRules::kOption});
}

// A confirm held down on "Rec" goes back to "Start" and acts there only when the
// delay has run out, on the pad as on the keyboard: a short press starts no game.
TEST(TitleMenuInput, AConfirmHeldOnRecActsAgainOnlyAfterTenPasses) {
  Held bt0;
  bt0.pad.BT[0] = -1;
  Held bt0OffCentre = bt0;
  bt0OffCentre.pad.y = 300;
  struct Case {
    const char* what;
    Held confirm;
  } cases[] = {{"Z", Keys({Key::Z})}, {"BT0", bt0}, {"BT0 with the stick off centre", bt0OffCentre}};
  for (const Case& c : cases) {
    Title t;
    t.cursor = MenuRules::kRec;
    for (int i = 0; i < 10; ++i) t.Pass(c.confirm);
    EXPECT_EQ(t.confirmed, std::vector<int32_t>{MenuRules::kRec}) << c.what << ": held for 10 passes";
    t.Pass(c.confirm);  // the eleventh pass: the delay has run out
    EXPECT_EQ(t.confirmed, (std::vector<int32_t>{MenuRules::kRec, MenuRules::kStart})) << c.what;
  }
}

struct Options {
  int32_t row = 0, repeatDelay = 0, colorDepth = 8, lifeSetting = 4;
  bool left = false;
  // One options pass: step 6, then step 7 on the highlighted row.
  void Pass(const Held& h) {
    auto down = [&](int32_t key) { return h.keys.count(key) > 0; };
    MenuRules::OptionsInput(row, repeatDelay, h.pad, down);
    left = MenuRules::OptionsAct(row, repeatDelay, h.pad, down, colorDepth, lifeSetting);
  }
};

TEST(OptionsInput, LifeStepsAndItsBounds) {
  struct Case {
    const char* what;
    int32_t from;
    Held held;
    int passes;
    std::vector<int32_t> after;  // lifeSetting after passes 1, 11, 21, ...
  } cases[] = {
      {"7 held right", 7, Keys({Key::Right}), 31, {8, 9, 9, 9}},
      {"stick right from 7", 7, StickX(4001), 21, {8, 9, 9}},
      {"0 held left", 0, Keys({Key::Left}), 11, {0, 0}},
      {"1 held left", 1, Keys({Key::Left}), 11, {0, 0}},
      {"a stored 12 is raised further", 12, Keys({Key::Right}), 11, {13, 14}},
      {"a stored 12 lowered: 11, then 10 reads as 9", 12, Keys({Key::Left}), 11, {11, 9}},
      {"a stored -5 is left below the range", -5, Keys({Key::Left}), 1, {-6}},
  };
  for (const Case& c : cases) {
    Options o;
    o.row = MenuRules::kLife;
    o.lifeSetting = c.from;
    std::vector<int32_t> seen;
    for (int p = 1; p <= c.passes; ++p) {
      o.Pass(c.held);
      if (p % 10 == 1) seen.push_back(o.lifeSetting);
    }
    EXPECT_EQ(seen, c.after) << c.what;
  }
}

TEST(OptionsInput, ColourDepthTogglesBetweenEightAndSixteen) {
  struct Case {
    int32_t from;
    Held held;
    int32_t after;
  } cases[] = {
      {8, Keys({Key::Right}), 16}, {16, Keys({Key::Left}), 8}, {8, Keys({Key::Left}), 16},
      {32, Keys({Key::Right}), 8}, {24, StickX(-4001), 8},     {8, StickX(4000), 8},
  };
  for (const Case& c : cases) {
    Options o;
    o.colorDepth = c.from;
    o.Pass(c.held);
    EXPECT_EQ(o.colorDepth, c.after) << "from " << c.from;
  }
  Options held;
  std::vector<int32_t> seen;
  for (int p = 1; p <= 21; ++p) {
    held.Pass(Keys({Key::Right}));
    if (p % 10 == 1) seen.push_back(held.colorDepth);
  }
  EXPECT_EQ(seen, (std::vector<int32_t>{16, 8, 16}));
}

TEST(OptionsInput, RowsWrapAndAMoveNeverChangesAValueInTheSamePass) {
  Options o;
  o.Pass(Keys({Key::Up}));
  EXPECT_EQ(o.row, MenuRules::kOptionsExit);
  o.Pass(Keys({}));
  o.Pass(Keys({Key::Down}));
  EXPECT_EQ(o.row, MenuRules::kColorBit);
  o.Pass(Keys({}));
  o.Pass(Keys({Key::Down, Key::Right}));  // moves onto "Life"; Right waits for the delay
  EXPECT_EQ(o.row, MenuRules::kLife);
  EXPECT_EQ(o.lifeSetting, 4);
  EXPECT_EQ(o.colorDepth, 8);
}

TEST(OptionsInput, ExitLeavesOnZOrButtonWhateverTheDelay) {
  Options o;
  o.row = MenuRules::kOptionsExit;
  o.repeatDelay = 7;
  o.Pass(Keys({Key::Right}));
  EXPECT_FALSE(o.left);
  o.Pass(Keys({Key::Z}));
  EXPECT_TRUE(o.left);
  Options pad;
  pad.row = MenuRules::kOptionsExit;
  Held bt0;
  bt0.pad.BT[0] = -1;
  pad.Pass(bt0);
  EXPECT_TRUE(pad.left);
  Options elsewhere;  // Z on another row leaves nothing
  elsewhere.Pass(Keys({Key::Z}));
  EXPECT_FALSE(elsewhere.left);
}

}  // namespace
