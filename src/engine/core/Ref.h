#pragma once

#include <cstddef>
#include <new>
#include <utility>

namespace eng {

namespace detail {
struct WeakBlock;
}

/// The base of every reference-counted engine object. A new object starts with one reference, which
/// `autorelease` hands to the release pool: the object then lives to the end of the frame unless a `Ref`
/// holds it. Objects belong to the engine's thread; nothing here is thread-safe.
class Object {
  public:
    Object() = default;
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    virtual ~Object();

    void retain() { ++refs_; }
    void release();
    /// Hands the creation reference to the current release pool; returns this.
    Object* autorelease();
    [[nodiscard]] int referenceCount() const { return refs_; }

  private:
    friend struct detail::WeakBlock;
    friend detail::WeakBlock* weakBlockOf(Object* object);
    int refs_ = 1;
    detail::WeakBlock* weak_ = nullptr;
};

/// A held reference: retains on construction and assignment, releases on destruction.
template <class T>
class Ref {
  public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* object) : p_(object) {
        if (p_)
            p_->retain();
    }
    Ref(const Ref& other) : Ref(other.p_) {}
    Ref(Ref&& other) noexcept : p_(std::exchange(other.p_, nullptr)) {}
    template <class U>
    Ref(const Ref<U>& other) : Ref(static_cast<T*>(other.get())) {}
    ~Ref() { reset(); }

    Ref& operator=(const Ref& other) { return *this = other.p_; }  // NOLINT(*-self-assignment): retains first
    Ref& operator=(Ref&& other) noexcept {
        if (this != &other) {
            reset();
            p_ = std::exchange(other.p_, nullptr);
        }
        return *this;
    }
    Ref& operator=(T* object) {
        if (object)
            object->retain();
        reset();
        p_ = object;
        return *this;
    }

    void reset() {
        if (T* old = std::exchange(p_, nullptr))
            old->release();
    }
    [[nodiscard]] T* get() const { return p_; }
    T* operator->() const { return p_; }
    T& operator*() const { return *p_; }
    explicit operator bool() const { return p_ != nullptr; }
    operator T*() const { return p_; }

  private:
    T* p_ = nullptr;
};

namespace detail {
/// Shared between an object and its weak references; outlives the object while weak references remain.
struct WeakBlock {
    Object* target = nullptr;
    int weakRefs = 0;
};
}  // namespace detail

detail::WeakBlock* weakBlockOf(Object* object);
void releaseWeakBlock(detail::WeakBlock* block);

/// A reference that may die: reads null once its object is destroyed. Holds nothing alive.
template <class T>
class WeakRef {
  public:
    WeakRef() = default;
    WeakRef(std::nullptr_t) {}
    WeakRef(T* object) : block_(object ? weakBlockOf(object) : nullptr) {
        if (block_)
            ++block_->weakRefs;
    }
    WeakRef(const WeakRef& other) : block_(other.block_) {
        if (block_)
            ++block_->weakRefs;
    }
    WeakRef(WeakRef&& other) noexcept : block_(std::exchange(other.block_, nullptr)) {}
    ~WeakRef() { reset(); }
    WeakRef& operator=(const WeakRef& other) {
        WeakRef copy(other);
        std::swap(block_, copy.block_);
        return *this;
    }
    WeakRef& operator=(WeakRef&& other) noexcept {
        std::swap(block_, other.block_);
        return *this;
    }
    WeakRef& operator=(T* object) { return *this = WeakRef(object); }

    void reset() {
        if (auto* block = std::exchange(block_, nullptr))
            releaseWeakBlock(block);
    }
    /// The object, or null once it has been destroyed.
    [[nodiscard]] T* get() const { return block_ ? static_cast<T*>(block_->target) : nullptr; }
    T* operator->() const { return get(); }
    explicit operator bool() const { return get() != nullptr; }
    [[nodiscard]] Ref<T> lock() const { return Ref<T>(get()); }

  private:
    detail::WeakBlock* block_ = nullptr;
};

/// The engine's creation convention: allocate, call the virtual `init` with the arguments and hand the
/// object to the release pool. Returns null, having freed the object, when `init` fails.
template <class T, class... Args>
[[nodiscard]] T* create(Args&&... args) {
    T* object = new (std::nothrow) T();
    if (object && object->init(std::forward<Args>(args)...)) {
        object->autorelease();
        return object;
    }
    delete object;
    return nullptr;
}

/// Objects whose creation reference was handed over with `autorelease`; drained at the end of each frame.
class ReleasePool {
  public:
    static ReleasePool& current();
    void add(Object* object);
    /// Releases every object added so far, including those added while draining.
    void drain();
    [[nodiscard]] std::size_t size() const;

  private:
    ReleasePool() = default;
    struct Impl;
    Impl* impl();
};

}  // namespace eng
