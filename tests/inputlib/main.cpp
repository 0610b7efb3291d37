// The client tests run as a client would: the library registers itself into the
// configuration folder of the environment (a temporary one, set by the test
// script), and every object comes from the registration store by prog id.
#include <gtest/gtest.h>

#include "client_fixture.h"

namespace {
class RegisterLibrary : public ::testing::Environment {
 public:
  void SetUp() override {
    ASSERT_FALSE(brasktest::LibraryPath().empty()) << "BRASK_LIBRARY is not set";
    brasktest::Library lib;
    ASSERT_NE(lib.handle, nullptr) << dlerror();
    ASSERT_EQ(lib.Entry<comp::RegisterServerFn>("DllRegisterServer")(), comp::S_OK);
  }
};
}  // namespace

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  ::testing::AddGlobalTestEnvironment(new RegisterLibrary);
  return RUN_ALL_TESTS();
}
