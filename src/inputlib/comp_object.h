// What every object of a component library shares: its reference count and the
// library-wide count of live objects and factory locks that can-unload answers from.
#pragma once

#include <atomic>
#include <cstdint>

#include "inputlib/comp.h"

namespace comp {

// Objects this library made that are still alive, plus LockServer(true) calls not yet undone.
// The only thing the library keeps across instances, and it holds no instance's state.
class LiveObjects {
 public:
  static void Add() { count_.fetch_add(1); }
  static void Remove() { count_.fetch_sub(1); }
  static void Lock() { locks_.fetch_add(1); }
  // Undoes one Lock; false, changing nothing, when none is held (an unbalanced unlock
  // must not cancel out a live object).
  static bool Unlock() {
    int32_t held = locks_.load();
    while (held > 0 && !locks_.compare_exchange_weak(held, held - 1)) {}
    return held > 0;
  }
  static int32_t Count() { return count_.load() + locks_.load(); }

 private:
  static inline std::atomic<int32_t> count_{0};
  static inline std::atomic<int32_t> locks_{0};
};

// The counting half of an object: starts at one reference, counts itself live while it exists.
class RefCount {
 public:
  RefCount() { LiveObjects::Add(); }
  ~RefCount() { LiveObjects::Remove(); }
  RefCount(const RefCount&) = delete;
  RefCount& operator=(const RefCount&) = delete;
  uint32_t Up() { return ++refs_; }
  // The count after dropping one; the owner deletes itself at zero.
  uint32_t Down() { return --refs_; }

 private:
  std::atomic<uint32_t> refs_{1};
};

// QueryInterface, AddRef and Release of an object whose interfaces form one chain
// ending in I (each derives from the one before, so one pointer serves them all).
// What this class adds comes after I's methods in the table, which stays I's.
template <class I>
class Object : public I {
 public:
  Status QueryInterface(const Guid& iid, void** out) override {
    if (!out) return E_POINTER;
    if (iid == IID_IUnknown || Answers(iid)) {
      AddRef();
      *out = static_cast<I*>(this);
      return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
  }
  uint32_t AddRef() override { return refs_.Up(); }
  uint32_t Release() override {
    const uint32_t n = refs_.Down();
    if (n == 0) delete this;
    return n;
  }

 protected:
  virtual ~Object() = default;
  // True for the interface ids besides IUnknown that the object answers.
  virtual bool Answers(const Guid& iid) const = 0;

 private:
  RefCount refs_;
};

}  // namespace comp
