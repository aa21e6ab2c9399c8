#pragma once
// Intrusive reference counting for engine objects.
//
//   create()      = new + init() + autorelease(); a failed init() deletes and returns null.
//   retain()      adds an owner; release() drops one and deletes at zero.
//   autorelease() hands one owner to the pool, which releases it after the current frame.
// Nodes own their children, actions own their target while they run, and C++ owners
// hold a RefPtr<T>. Everything runs on the main thread; counts are not atomic.

#include <cstdint>

namespace engine {

class Ref {
public:
    void retain();                 // one more owner
    void release();                // one owner fewer; deletes the object at zero
    Ref* autorelease();            // the pool releases this once after the current frame
    uint32_t getReferenceCount() const { return refCount_; }

protected:
    Ref() = default;
    Ref(const Ref&) = delete;
    Ref& operator=(const Ref&) = delete;
    virtual ~Ref();

private:
    uint32_t refCount_ = 1;  // the creator holds the first reference
};

}  // namespace engine
