// A short text built in place, so that the display allocates nothing in a frame.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string_view>

namespace StageSteps {

class HudText {
 public:
  HudText& operator<<(std::string_view s) {
    const size_t n = s.size() < kCapacity - len_ ? s.size() : kCapacity - len_;
    std::memcpy(buf_ + len_, s.data(), n);
    len_ += n;
    return *this;
  }
  HudText& operator<<(int32_t v) {
    char digits[16];
    const int n = std::snprintf(digits, sizeof digits, "%d", static_cast<int>(v));
    return *this << std::string_view(digits, static_cast<size_t>(n));
  }
  std::string_view view() const { return {buf_, len_}; }

 private:
  static constexpr size_t kCapacity = 120;
  char buf_[kCapacity];
  size_t len_ = 0;
};

}  // namespace StageSteps
