// DirectInput over SDL: the system keyboard (the backend's keyboard state by
// scan code) and game pads (SDL joysticks, virtual ones included).
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/dx.h"

namespace plat {

// Starts SDL's joysticks on their own, with events taken while no window has
// the focus (without that, virtual and background pads read as zero); false when SDL refuses.
bool InitSdlJoysticks();

// The instance id string of the SDL joystick with this instance id.
std::string PadInstanceGuid(int32_t sdlInstanceId);

// What the devices hand every reading to before they answer: the game's replay journal
// (runtime/root.cpp), which records the readings or, while a replay plays, answers with
// the recorded ones and stands its pad in for every real one. Not destroyed through
// this class, so a journal may live to the end of the process without a destructor.
class InputJournal {
 public:
  virtual void Keys(uint8_t state[256]) = 0;                             // the live state in, the answer out
  virtual int32_t PadPoll(int32_t liveError) = 0;                        // a pad poll's error number, 0 when it worked
  virtual int32_t PadState(dx::JoyState& state, int32_t liveError) = 0;  // a pad reading, as Keys, with its error
  virtual bool Playing() = 0;                                            // a replay plays
  virtual bool ReplayPad() = 0;                                          // it has a pad

 protected:
  ~InputJournal() = default;
};

// A DirectInput object; its pads are the SDL joysticks attached when it enumerates. Its
// devices' readings go through the journal, which must outlive them; without one they
// are the live readings (the input library's, whose clients keep no journal).
std::shared_ptr<dx::DirectInput> MakeDirectInput(InputJournal* journal = nullptr);

}  // namespace plat
