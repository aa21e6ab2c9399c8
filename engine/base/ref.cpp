/*
 * Implements the owner count, deleting an object when its last reference is released.
 */
#include "engine/base/ref.h"

#include <cassert>

#include "engine/base/autorelease_pool.h"

namespace engine {

Ref::~Ref() = default;

void Ref::retain() {
    assert(refCount_ > 0 && "retain on a released object");
    ++refCount_;
}

void Ref::release() {
    assert(refCount_ > 0 && "release on a released object");
    if (--refCount_ == 0) delete this;
}

Ref* Ref::autorelease() {
    // The count stays unchanged here; each call queues one later release().
    AutoreleasePool::instance().add(this);
    return this;
}

}  // namespace engine
