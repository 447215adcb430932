// An owning reference to a COM interface: released when it goes out of scope.
#ifndef TOVRIN_TYPELIB_COM_REF_H
#define TOVRIN_TYPELIB_COM_REF_H

namespace tovrin::typelib {

template <class Interface>
class ComRef {
public:
    ComRef() = default;
    ComRef(const ComRef&) = delete;
    ComRef& operator=(const ComRef&) = delete;
    ComRef(ComRef&& other) noexcept : pointer_(other.pointer_) { other.pointer_ = nullptr; }
    ComRef& operator=(ComRef&&) = delete;
    ~ComRef() {
        if (pointer_ != nullptr) pointer_->Release();
    }

    Interface* operator->() const { return pointer_; }
    Interface* get() const { return pointer_; }
    // For the out parameter of a call that hands over a new reference.
    Interface** put() {
        if (pointer_ != nullptr) pointer_->Release();
        pointer_ = nullptr;
        return &pointer_;
    }

private:
    Interface* pointer_ = nullptr;
};

}  // namespace tovrin::typelib

#endif  // TOVRIN_TYPELIB_COM_REF_H
