#pragma once
// RefPtr<T>: a C++ owner of a Ref object. Copying retains, destruction releases.
// RefPtr<T>(p) retains p; use RefPtr<T>::adopt(p) to take over a reference already held.

#include <utility>

namespace engine {

template <class T>
class RefPtr {
public:
    RefPtr() = default;
    RefPtr(std::nullptr_t) {}
    RefPtr(T* p) : ptr_(p) { if (ptr_) ptr_->retain(); }
    RefPtr(const RefPtr& o) : RefPtr(o.ptr_) {}
    RefPtr(RefPtr&& o) noexcept : ptr_(std::exchange(o.ptr_, nullptr)) {}
    template <class U>
    RefPtr(const RefPtr<U>& o) : RefPtr(o.get()) {}
    ~RefPtr() { if (ptr_) ptr_->release(); }

    static RefPtr adopt(T* p) { RefPtr r; r.ptr_ = p; return r; }

    RefPtr& operator=(RefPtr o) noexcept { std::swap(ptr_, o.ptr_); return *this; }

    T* get() const { return ptr_; }
    T* operator->() const { return ptr_; }
    T& operator*() const { return *ptr_; }
    explicit operator bool() const { return ptr_ != nullptr; }
    void reset() { RefPtr().swap(*this); }
    void swap(RefPtr& o) noexcept { std::swap(ptr_, o.ptr_); }

    friend bool operator==(const RefPtr& a, const RefPtr& b) { return a.ptr_ == b.ptr_; }
    friend bool operator==(const RefPtr& a, const T* b) { return a.ptr_ == b; }

private:
    T* ptr_ = nullptr;
};

}  // namespace engine
