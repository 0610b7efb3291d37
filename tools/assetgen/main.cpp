// assetgen --out PROGRAM_DIR [--sheet FILE.png] [--icon FILE.png] [--preview DIR]
// assetgen --out PROGRAM_DIR --palette FILE
//
// Paints every picture of the asset table and synthesises every wave, checks
// each picture's size and colour key, and writes the bitmaps under
// PROGRAM_DIR/data/grf, the waves into PROGRAM_DIR, and optionally a contact
// sheet of all pictures, the program's icon and frames of the title, a stage
// moment and the boss fight put together from the pictures. Exits non-zero on
// any fault, among them a program palette (src/platform/pixels/palette_table.inc) that
// is no longer the one fitted to the pictures; --palette writes the fitted one
// into FILE and nothing else.
#include <cstdio>
#include <exception>
#include <filesystem>
#include <string>
#include <vector>

#include "book.h"
#include "contact.h"
#include "files.h"
#include "keycheck.h"
#include "palette_fit.h"
#include "preview.h"
#include "sfx.h"
#include "shell/asset_table.h"
#include "synth.h"

namespace {

namespace fs = std::filesystem;

struct Job {
  std::string file;  // relative to data/grf
  int w, h;
  KeyCorner key;
  keycheck::Keying keying;
};

std::vector<Job> Jobs(const art::Book& book) {
  std::vector<Job> jobs;
  auto keying = [&](const std::string& file, std::string_view entry, int index) {
    if (entry == "SurfStar" && index > 0) return keycheck::Keying::Zero;  // re-keyed to 0 after loading
    auto it = book.find(file);
    return it != book.end() && it->second.opaque ? keycheck::Keying::Opaque : keycheck::Keying::Corner;
  };
  for (const auto& p : mainPictures)
    jobs.push_back({std::string(p.file), p.width, p.height, p.key, keying(std::string(p.file), p.entry, p.index)});
  for (int n = 1; n <= blastFrames; ++n) {
    char name[32];
    std::snprintf(name, sizeof name, "bast/bast%02d.bmp", n);
    jobs.push_back({name, blastSize, blastSize, KeyCorner::TopLeft, keycheck::Keying::Corner});
  }
  for (const auto& p : bossPictures)
    jobs.push_back({std::string(p.file), p.width, p.height, p.key, keycheck::Keying::Corner});
  jobs.push_back({std::string(zakoRetPicture.file), zakoRetPicture.width, zakoRetPicture.height, zakoRetPicture.key,
                  keycheck::Keying::Corner});
  for (const auto& e : enemyPictures)
    for (auto f : {e.file, e.altFile})
      jobs.push_back({std::string(f), e.width, e.height, e.key, keycheck::Keying::Corner});
  return jobs;
}

}  // namespace

int main(int argc, char** argv) {
  std::string out, sheet, icon, previews, paletteFile;
  for (int i = 1; i + 1 < argc; i += 2) {
    std::string a = argv[i];
    if (a == "--out")
      out = argv[i + 1];
    else if (a == "--sheet")
      sheet = argv[i + 1];
    else if (a == "--icon")
      icon = argv[i + 1];
    else if (a == "--preview")
      previews = argv[i + 1];
    else if (a == "--palette")
      paletteFile = argv[i + 1];
  }
  if (out.empty()) {
    std::fprintf(stderr,
                 "usage: assetgen --out PROGRAM_DIR [--sheet FILE.png] [--icon FILE.png] [--preview DIR]\n"
                 "       assetgen --out PROGRAM_DIR --palette FILE\n");
    return 2;
  }

  art::Book book;
  art::PaintShips(book);
  art::PaintEnemies(book);
  art::PaintBoss(book);
  art::PaintShots(book);
  art::PaintPickups(book);
  art::PaintHud(book);
  art::PaintBlasts(book);
  art::PaintScenes(book);

  // The palette the 8-bit display will use: fitted to what was painted.
  std::vector<palettefit::Source> sources;
  for (const Job& job : Jobs(book)) {
    auto it = book.find(job.file);
    if (it == book.end() || it->second.image.px.empty()) continue;
    const art::Image& im = it->second.image;
    const art::Rgb key = job.key == KeyCorner::TopLeft ? im.at(0, 0) : im.at(im.w - 1, im.h - 1);
    sources.push_back({&im, job.keying == keycheck::Keying::Corner, key});
  }
  const std::array<art::Rgb, 256> fitted = palettefit::Fit(sources);
  if (!paletteFile.empty()) {
    if (!files::WriteText(paletteFile, palettefit::TableText(fitted))) {
      std::fprintf(stderr, "assetgen: cannot write \"%s\"\n", paletteFile.c_str());
      return 1;
    }
    return 0;
  }
  int faults = 0;
  if (fitted != pal::Palette()) {
    std::fprintf(stderr,
                 "assetgen: the program's 8-bit palette no longer fits the pictures: run\n"
                 "  assetgen --out DIR --palette src/platform/pixels/palette_table.inc\nand build again\n");
    ++faults;
  }

  const fs::path grf = fs::path(out) / "data" / "grf";
  std::error_code ec;
  fs::create_directories(grf / "bast", ec);
  std::vector<contact::Entry> written;
  for (const Job& job : Jobs(book)) {
    auto it = book.find(job.file);
    if (it == book.end()) {
      std::fprintf(stderr, "assetgen: no painter for \"%s\"\n", job.file.c_str());
      ++faults;
      continue;
    }
    const art::Image& im = it->second.image;
    if (im.w != job.w || im.h != job.h) {
      std::fprintf(stderr, "assetgen: \"%s\" is %d x %d, the table wants %d x %d\n", job.file.c_str(), im.w, im.h,
                   job.w, job.h);
      ++faults;
      continue;
    }
    std::string why = keycheck::Check(im, job.key, job.keying);
    if (job.file.rfind("boss.", 0) == 0 && !(im.at(0, 0) == im.at(im.w - 1, im.h - 1)))
      why = "top-left and bottom-right pixels differ";
    if (!why.empty()) {
      std::fprintf(stderr, "assetgen: \"%s\": %s\n", job.file.c_str(), why.c_str());
      ++faults;
      continue;
    }
    if (!files::WriteBmp((grf / job.file).string(), im)) {
      std::fprintf(stderr, "assetgen: cannot write \"%s\"\n", (grf / job.file).string().c_str());
      ++faults;
    }
    written.push_back({job.file, &it->second, job.key == KeyCorner::BottomRight});
  }

  for (auto name : waveFiles) {
    std::vector<uint8_t> pcm;
    try {
      pcm = audio::Wave(std::string(name));
    } catch (const std::exception& e) {  // a fault in a score
      std::fprintf(stderr, "assetgen: \"%s\": %s\n", std::string(name).c_str(), e.what());
    }
    const fs::path path = fs::path(out) / fs::u8path(std::string(name));
    if (pcm.empty() || !files::WriteWav(path.string(), pcm, audio::kRate)) {
      std::fprintf(stderr, "assetgen: cannot make \"%s\"\n", std::string(name).c_str());
      ++faults;
    }
  }

  if (!sheet.empty() && !files::WritePng(sheet, contact::Sheet(written))) {
    std::fprintf(stderr, "assetgen: cannot write the contact sheet \"%s\"\n", sheet.c_str());
    ++faults;
  }
  if (!icon.empty() && !files::WritePng(icon, contact::Icon(book.at("kitai.bmp").image))) {
    std::fprintf(stderr, "assetgen: cannot write the icon \"%s\"\n", icon.c_str());
    ++faults;
  }
  if (!previews.empty() && faults == 0) {
    const fs::path dir(previews);
    fs::create_directories(dir, ec);
    if (!files::WritePng((dir / "title-preview.png").string(), preview::Title(book)) ||
        !files::WritePng((dir / "stage-preview.png").string(), preview::Stage(book)) ||
        !files::WritePng((dir / "boss-preview.png").string(), preview::Boss(book))) {
      std::fprintf(stderr, "assetgen: cannot write the previews into \"%s\"\n", previews.c_str());
      ++faults;
    }
  }
  return faults == 0 ? 0 : 1;
}
