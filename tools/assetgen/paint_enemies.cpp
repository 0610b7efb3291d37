// The five enemy kinds, each with its hit-flash twin (the same silhouette in
// washed-out colours). Enemies fly down the screen, so they face down, and each
// kind has its own outline: a round pod, a long dart, a broad gunship, a small
// wasp and a clawed crab.
#include "book.h"

namespace art {

namespace {

enum Part { kBody = 1, kTrim, kEye, kMetal, kGlow, kParts };

struct Enemy {
  PartCanvas canvas;
  std::vector<Ramp> ramps;
};

void Add(Book& book, const std::string& file, const std::string& flashFile, const Enemy& e) {
  book[file] = {e.canvas.Render(e.ramps, kOutline, kBlack)};
  std::vector<Ramp> washed;
  for (const Ramp& r : e.ramps) washed.push_back(Flash(r));
  book[flashFile] = {e.canvas.Render(washed, Cube(5, 5, 5), kBlack)};
}

std::vector<Ramp> Ramps(Ramp body, Ramp trim, Ramp eye) {
  std::vector<Ramp> r(kParts);
  r[kBody] = body;
  r[kTrim] = trim;
  r[kEye] = eye;
  r[kMetal] = {Cube(1, 1, 2), Cube(2, 2, 3), Cube(4, 4, 4)};
  r[kGlow] = {Cube(5, 4, 0), Cube(5, 5, 2), Cube(5, 5, 4)};
  return r;
}

// Grunt pod: a red saucer with side spikes and one yellow eye looking down.
Enemy Pod(bool returning) {
  Enemy e{PartCanvas(27, 24), {}};
  auto& c = e.canvas;
  c.Polygon({{1, 10}, {6, 8}, {6, 14}}, kMetal, true);
  c.Ellipse(13.5, 11, 10, 8, kBody);
  c.Ellipse(13.5, 9, 6, 4.5, kTrim);
  c.Rect(8, 17, 2, 4, kMetal, true);
  c.Ellipse(13.5, 14, 3, 3, kEye);
  c.Set(13, 15, kGlow);
  Ramp body =
      returning ? Ramp{Cube(2, 0, 2), Cube(3, 1, 4), Cube(4, 3, 5)} : Ramp{Cube(3, 0, 0), Cube(4, 1, 1), Cube(5, 3, 2)};
  e.ramps = Ramps(body, {Cube(1, 1, 2), Cube(2, 2, 3), Cube(3, 3, 4)}, {Cube(4, 3, 0), Cube(5, 5, 0), Cube(5, 5, 3)});
  return e;
}

// Dart: long purple body narrowing to a point at the bottom, swept fins, green
// thrusters at the top.
Enemy Dart() {
  Enemy e{PartCanvas(25, 38), {}};
  auto& c = e.canvas;
  c.Polygon({{11, 8}, {2, 4}, {3, 20}, {10, 24}}, kTrim, true);
  c.Polygon({{12.5, 36}, {8, 18}, {8, 3}, {12.5, 1}}, kBody, true);
  c.Rect(9, 1, 2, 3, kGlow, true);
  c.Ellipse(12.5, 20, 2, 4, kEye);
  e.ramps = Ramps({Cube(2, 0, 2), Cube(3, 1, 4), Cube(4, 3, 5)}, {Cube(1, 0, 2), Cube(2, 1, 3), Cube(3, 2, 4)},
                  {Cube(0, 3, 1), Cube(1, 5, 2), Cube(4, 5, 4)});
  e.ramps[kGlow] = {Cube(0, 3, 1), Cube(2, 5, 2), Cube(4, 5, 4)};
  return e;
}

// Gunship: a broad orange hull with two cannons pointing down. Only the top 27
// of its 37 rows are ever drawn, so everything lies above row 27.
Enemy Gunship() {
  Enemy e{PartCanvas(29, 37), {}};
  auto& c = e.canvas;
  c.Polygon({{1, 6}, {10, 3}, {10, 16}, {2, 14}}, kTrim, true);
  c.Rect(6, 12, 3, 13, kMetal, true);
  c.Polygon({{9, 2}, {14.5, 1}, {14.5, 21}, {10, 18}}, kBody, true);
  c.Ellipse(14.5, 11, 3, 4, kEye);
  c.Rect(6, 24, 3, 1, kGlow, true);
  e.ramps = Ramps({Cube(3, 1, 0), Cube(4, 2, 0), Cube(5, 4, 2)}, {Cube(2, 1, 0), Cube(3, 2, 1), Cube(4, 3, 2)},
                  {Cube(0, 2, 3), Cube(0, 4, 5), Cube(3, 5, 5)});
  e.ramps[kGlow] = {Cube(5, 1, 0), Cube(5, 2, 1), Cube(5, 4, 3)};
  return e;
}

// Wasp: small and quick, green body, two pairs of pale wings.
Enemy Wasp() {
  Enemy e{PartCanvas(19, 24), {}};
  auto& c = e.canvas;
  c.Ellipse(5, 7, 4.5, 3, kTrim, true);
  c.Ellipse(5.5, 13, 4, 2.5, kTrim, true);
  c.Ellipse(9.5, 11, 3, 10, kBody);
  c.Ellipse(9.5, 17, 2, 2.5, kEye);
  c.Polygon({{9, 20}, {9.5, 23}, {10, 20}}, kMetal);
  e.ramps = Ramps({Cube(0, 2, 0), Cube(1, 4, 0), Cube(3, 5, 2)}, {Cube(1, 2, 2), Cube(3, 4, 4), Cube(4, 5, 5)},
                  {Cube(4, 0, 0), Cube(5, 1, 1), Cube(5, 4, 3)});
  return e;
}

// Crab: a teal shell with two claws reaching down and a yellow core.
Enemy Crab() {
  Enemy e{PartCanvas(29, 26), {}};
  auto& c = e.canvas;
  c.Polygon({{3, 10}, {1, 20}, {4, 24}, {7, 17}, {9, 12}}, kTrim, true);
  c.Polygon({{4, 24}, {8, 22}, {6, 19}}, kMetal, true);
  c.Ellipse(14.5, 10, 10, 8, kBody);
  c.Rect(9, 2, 2, 3, kMetal, true);
  c.Ellipse(14.5, 11, 3.5, 3.5, kEye);
  c.Set(14, 11, kGlow);
  e.ramps = Ramps({Cube(0, 2, 2), Cube(0, 3, 3), Cube(2, 5, 4)}, {Cube(1, 2, 1), Cube(2, 3, 2), Cube(3, 4, 3)},
                  {Cube(4, 3, 0), Cube(5, 5, 0), Cube(5, 5, 3)});
  return e;
}

}  // namespace

void PaintEnemies(Book& book) {
  Add(book, "kzako1.bmp", "kzakod1.bmp", Pod(false));
  Add(book, "enemy a1.bmp", "enemy a1_w.bmp", Dart());
  Add(book, "enemy a2.bmp", "enemy a2_w.bmp", Gunship());
  Add(book, "st1enemy1.bmp", "st1enemy1_w.bmp", Wasp());
  Add(book, "st1enemy2.bmp", "st1enemy2_w.bmp", Crab());
  const Enemy returning = Pod(true);
  book["KZAKORet1.bmp"] = {returning.canvas.Render(returning.ramps, kOutline, kBlack)};
}

}  // namespace art
