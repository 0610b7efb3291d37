// Frames put together from the finished pictures the way the game lays them
// out (title with its menu entries, a busy stage moment, the boss fight), so
// the art can be judged in place: contrast of shots, the menu over the scene.
#pragma once

#include "book.h"

namespace preview {

art::Image Title(const art::Book& book);
art::Image Stage(const art::Book& book);
art::Image Boss(const art::Book& book);

}  // namespace preview
