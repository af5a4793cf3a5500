/*
 * Ends object lifetimes: the last `release` deletes, autoreleased references wait in one shared
 * pool until `drain`, and the block shared with weak references is freed by whichever side goes
 * last.
 */
#include "engine/core/Ref.h"

#include <cassert>
#include <vector>

namespace eng {

Object::~Object() {
    if (weak_) {
        // Weak references that remain now read null, and the last of them frees the block.
        weak_->target = nullptr;
        if (weak_->weakRefs == 0)
            delete weak_;
    }
}

void Object::release() {
    assert(refs_ > 0);
    if (--refs_ == 0)
        delete this;
}

Object* Object::autorelease() {
    ReleasePool::current().add(this);
    return this;
}

detail::WeakBlock* weakBlockOf(Object* object) {
    if (!object->weak_) {
        object->weak_ = new detail::WeakBlock;
        object->weak_->target = object;
    }
    return object->weak_;
}

void releaseWeakBlock(detail::WeakBlock* block) {
    // While the object lives it keeps its block, even at zero weak references, for `weakBlockOf`
    // to reuse.
    if (--block->weakRefs == 0 && block->target == nullptr)
        delete block;
}

struct ReleasePool::Impl {
    std::vector<Object*> objects;
};

ReleasePool::Impl* ReleasePool::impl() {
    static Impl instance;
    return &instance;
}

ReleasePool& ReleasePool::current() {
    static ReleasePool pool;
    return pool;
}

void ReleasePool::add(Object* object) {
    impl()->objects.push_back(object);
}

void ReleasePool::drain() {
    auto& objects = impl()->objects;
    // Releasing can free objects whose destructors autorelease others; keep draining until empty.
    while (!objects.empty()) {
        std::vector<Object*> batch;
        // Swapping first lets destructors append to `objects` without disturbing the loop over
        // `batch`.
        batch.swap(objects);
        for (Object* object : batch) object->release();
    }
}

std::size_t ReleasePool::size() const {
    return const_cast<ReleasePool*>(this)->impl()->objects.size();
}

}  // namespace eng
