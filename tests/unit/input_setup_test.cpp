// The set-up steps against scripted devices: what is asked of a pad, and how a
// pad that fails part way is skipped.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "devices/devices.h"
#include "input/DDIMdl.h"
#include "input/ddi_core.h"
#include "input_test_backend.h"

namespace {

// A pad that has the objects it is given and fails at one named step.
struct ScriptedPad {
  // Offsets of the axes and buttons the pad claims to have; GetObjectInfo throws for an offset
  // that is not in the set.
  std::set<int32_t> objects;
  std::string failAt;  // "", "create", "SetCommonDataFormat", "SetCooperativeLevel", "SetProperty", "Acquire"
};

// Offsets into DirectInput's joystick state: 0 and 4 are the X and Y axes, 48 to 55 the first
// eight buttons. This is just enough for a pad to be accepted.
const std::set<int32_t> fullPad = {0, 4, 48, 49, 50, 51, 52, 53, 54, 55};

// Stands in for a DirectInput device and writes its set-up calls as text into a list owned by its
// creator. The list is held by reference, so it must outlive the device.
class ScriptedDevice final : public dx::InputDevice {
 public:
  ScriptedDevice(ScriptedPad pad, std::vector<std::string>& calls) : pad_(std::move(pad)), calls_(calls) {}
  void SetCommonDataFormat(int32_t f) override { Step("SetCommonDataFormat " + std::to_string(f)); }
  void SetCooperativeLevel(int32_t hwnd, int32_t flags) override {
    Step("SetCooperativeLevel " + std::to_string(hwnd) + " " + std::to_string(flags));
  }
  // Puts every field into the text, so comparing strings also catches a wrong object, unit or
  // range.
  void SetProperty(const std::string& guid, const dx::PropRange& p) override {
    Step("SetProperty " + guid + " how " + std::to_string(p.lHow) + " obj " + std::to_string(p.lObj) + " data " +
         std::to_string(p.lData) + " range " + std::to_string(p.lMin) + ".." + std::to_string(p.lMax));
  }
  // Answers only questions asked by offset, `how` 1. It is not recorded, so the expected call
  // lists leave out the search for axes and buttons.
  void GetObjectInfo(int32_t offset, int32_t how) override {
    if (how != 1 || !pad_.objects.count(offset)) throw dx::DxError(1, "no object");
  }
  void Acquire() override { Step("Acquire"); }
  void Unacquire() override {}
  void Poll() override {}
  void GetDeviceStateKeyboard(uint8_t state[256]) override { std::fill(state, state + 256, 0); }
  void GetDeviceStateJoystick(dx::JoyState& s) override { s = dx::JoyState{}; }

 private:
  // Records the call before refusing it, so the list ends with the step that failed. `failAt` is
  // matched as a prefix: `SetProperty` refuses the first property whatever its arguments. An empty
  // prefix would match every call, hence the second condition.
  void Step(const std::string& call) {
    calls_.push_back(call);
    if (call.rfind(pad_.failAt, 0) == 0 && !pad_.failAt.empty()) throw dx::DxError(2, "refused");
  }
  ScriptedPad pad_;
  std::vector<std::string>& calls_;
};

// Offers the scripted pads, using each pad's position in `pads` as its GUID text. `calls` is
// shared by all devices it creates, so it shows the order of steps across pads.
class ScriptedInput final : public dx::DirectInput {
 public:
  std::vector<ScriptedPad> pads;
  std::vector<std::string> calls;
  std::vector<std::string> created;

  dx::InputDevicePtr CreateDevice(const std::string& guid) override {
    // The keyboard gets an empty script and so never refuses a step.
    if (guid == "GUID_SysKeyboard") return std::make_shared<ScriptedDevice>(ScriptedPad{}, calls);
    const ScriptedPad& p = pads.at(std::stoul(guid));
    // Thrown before the GUID is noted, so `created` lists only the pads that were really handed
    // out.
    if (p.failAt == "create") throw dx::DxError(3, "cannot create");
    created.push_back(guid);
    return std::make_shared<ScriptedDevice>(p, calls);
  }
  std::shared_ptr<dx::DeviceEnum> GetDIEnumDevices(int32_t type, int32_t flags) override {
    calls.push_back("GetDIEnumDevices " + std::to_string(type) + " " + std::to_string(flags));
    return std::make_shared<Enum>(static_cast<int32_t>(pads.size()));
  }

 private:
  struct Item final : dx::DeviceInstance {
    explicit Item(int32_t i) : index(i) {}
    std::string GetGuidInstance() override { return std::to_string(index); }
    int32_t index;
  };
  struct Enum final : dx::DeviceEnum {
    explicit Enum(int32_t n) : count(n) {}
    int32_t GetCount() override { return count; }
    // Items are counted from 1 but the GUIDs from 0: item 1 becomes pad "0".
    std::shared_ptr<dx::DeviceInstance> GetItem(int32_t i) override { return std::make_shared<Item>(i - 1); }
    int32_t count;
  };
};

// Starts from empty `devices` with a test backend installed. A test that wants pads sets
// devices.diObject itself, without going through the root object.
class PadSetUp : public ::testing::Test {
 protected:
  void SetUp() override {
    plat::InstallBackend(&backend_);
    devices = Devices{};
  }
  void TearDown() override {
    devices = Devices{};
    plat::InstallBackend(nullptr);
  }
  testing_backend::TestBackend backend_;
};

TEST_F(PadSetUp, TheChosenPadIsAskedForTheGameRange) {
  auto di = std::make_shared<ScriptedInput>();
  di->pads = {{fullPad, ""}};
  devices.diObject = di;
  DDIMdl::InitJoyPad(devices.joyDevice, devices.joyExists);
  EXPECT_EQ(devices.joyExists, -1);
  // Dead zone and saturation are set per axis, with `how` 1 and the axis offset in `obj`; the
  // range is set once for the whole device, with `how` 0. Acquire has to come last, since
  // DirectInput refuses such property changes on an acquired device.
  const std::vector<std::string> want = {
      "GetDIEnumDevices 4 1",
      "SetCommonDataFormat 3",
      "SetCooperativeLevel 1 6",
      "SetProperty DIPROP_DEADZONE how 1 obj 0 data 0 range 0..0",
      "SetProperty DIPROP_DEADZONE how 1 obj 4 data 0 range 0..0",
      "SetProperty DIPROP_SATURATION how 1 obj 0 data 10000 range 0..0",
      "SetProperty DIPROP_SATURATION how 1 obj 4 data 10000 range 0..0",
      "SetProperty DIPROP_RANGE how 0 obj 0 data 0 range -5000..5000",
      "Acquire",
  };
  EXPECT_EQ(di->calls, want);
}

TEST_F(PadSetUp, PadsThatFailAreSkipped) {
  struct Case {
    const char* name;
    std::vector<ScriptedPad> pads;
    // The flag before the call. The last case starts at -1 with no usable pad and stays at -1,
    // because InitJoyPad sets the flag on success but does not clear it on failure.
    int16_t foundBefore;
    int16_t foundAfter;
    std::string chosen;  // "" for none
  };
  // Both axes but only buttons 0 to 3, so this pad can be created and is then passed over.
  std::set<int32_t> fourButtons = {0, 4, 48, 49, 50, 51};
  const std::vector<Case> cases = {
      {"a good pad", {{fullPad, ""}}, 0, -1, "0"},
      {"cannot be created, then good", {{fullPad, "create"}, {fullPad, ""}}, 0, -1, "1"},
      {"acquire refused, then good", {{fullPad, "Acquire"}, {fullPad, ""}}, 0, -1, "1"},
      {"property refused, four buttons, good",
       {{fullPad, "SetProperty"}, {fourButtons, ""}, {fullPad, ""}},
       0,
       -1,
       "2"},
      {"format refused, level refused, good",
       {{fullPad, "SetCommonDataFormat"}, {fullPad, "SetCooperativeLevel"}, {fullPad, ""}},
       0,
       -1,
       "2"},
      {"the only pad cannot be set up: none", {{fullPad, "Acquire"}}, 0, 0, ""},
      {"no pads at all", {}, 0, 0, ""},
      {"never set to False", {{fourButtons, ""}}, -1, -1, ""},
  };
  for (const Case& c : cases) {
    auto di = std::make_shared<ScriptedInput>();
    di->pads = c.pads;
    devices = Devices{};
    devices.diObject = di;
    devices.joyExists = c.foundBefore;
    DDIMdl::InitJoyPad(devices.joyDevice, devices.joyExists);
    EXPECT_EQ(devices.joyExists, c.foundAfter) << c.name;
    // A pad that failed part way must not be left in joyDevice, even when no later pad replaces
    // it.
    EXPECT_EQ(devices.joyDevice != nullptr, !c.chosen.empty()) << c.name;
    if (!c.chosen.empty()) {
      ASSERT_FALSE(di->created.empty()) << c.name;
      // Skipped pads may appear in `created` too, but the search ends at the first good one, so
      // the last entry is the chosen pad. In the property case the entries are 0, 1 and 2.
      EXPECT_EQ(di->created.back(), c.chosen) << c.name;
    }
  }
}

TEST_F(PadSetUp, NoDirectInputObjectMeansNoPad) {
  // devices.diObject is still empty here; the call must return quietly and not throw.
  DDIMdl::InitJoyPad(devices.joyDevice, devices.joyExists);
  EXPECT_EQ(devices.joyExists, 0);
  EXPECT_EQ(devices.joyDevice, nullptr);
}

// The library keeps a keyboard that was created before a later step failed.
TEST_F(PadSetUp, KeyboardStepsAndAFailureAfterCreation) {
  ScriptedInput di;
  dx::InputDevicePtr kb;
  ddi::SetUpKeyboard(di, 7, kb);
  // The window handle 7 is passed through unchanged, and unlike a pad the keyboard gets no
  // property steps.
  EXPECT_EQ(di.calls, (std::vector<std::string>{"SetCommonDataFormat 1", "SetCooperativeLevel 7 10", "Acquire"}));

  struct RefusingInput final : dx::DirectInput {
    std::vector<std::string> calls;
    dx::InputDevicePtr CreateDevice(const std::string&) override {
      // Creation succeeds and Acquire throws, so the failure falls after the device exists.
      return std::make_shared<ScriptedDevice>(ScriptedPad{{}, "Acquire"}, calls);
    }
    std::shared_ptr<dx::DeviceEnum> GetDIEnumDevices(int32_t, int32_t) override { return nullptr; }
  } refusing;
  dx::InputDevicePtr kept;
  // The exception reaches the caller, yet `kept` is filled, which shows that the device is stored
  // before the later steps run.
  EXPECT_THROW(ddi::SetUpKeyboard(refusing, 7, kept), dx::DxError);
  EXPECT_NE(kept, nullptr);
}

}  // namespace
