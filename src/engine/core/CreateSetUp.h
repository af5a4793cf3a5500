#pragma once

#include <new>
#include <utility>

namespace eng {

/// `create` for objects whose `init` reads members set first: `setUp` fills them in the new object before
/// `init` runs. Returns null, having freed the object, when `init` fails.
template <class T, class SetUp>
[[nodiscard]] T* createSetUp(SetUp&& setUp) {
    T* object = new (std::nothrow) T();
    if (!object)
        return nullptr;
    std::forward<SetUp>(setUp)(*object);
    if (object->init()) {
        object->autorelease();
        return object;
    }
    delete object;
    return nullptr;
}

}  // namespace eng
