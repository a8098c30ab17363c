#pragma once

#include "platform/core/Errors.h"
#include "platform/core/RefTarget.h"
#include "platform/core/TypeName.h"

#include <cstdint>

namespace eh
{

/// A weak handle to a scene object, transform or component. `bool(ref)` is false when it is empty
/// or its target was destroyed; dereferencing such a handle throws `MissingReference`.
template <class T> class Ref
{
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) { Assign(target); }
    Ref(T& target) { Assign(&target); }
    template <class U>
    requires std::is_convertible_v<U*, T*> Ref(const Ref<U>& other) { Assign(other.Get()); }

    /// The target, or nullptr when empty or destroyed.
    T* Get() const { return static_cast<T*>(RefTarget::Lookup(index_, generation_)); }
    /// The target; throws `MissingReference` when empty or destroyed.
    T& Checked() const
    {
        T* target = Get();
        if (!target)
        {
            throw MissingReference(std::string(TypeName<T>()), this);
        }
        return *target;
    }

    explicit operator bool() const { return Get() != nullptr; }
    T* operator->() const { return &Checked(); }
    T& operator*() const { return Checked(); }

    bool operator==(const Ref& other) const { return Get() == other.Get(); }
    bool operator==(const T* other) const { return Get() == other; }

    void Reset() { index_ = generation_ = 0; }

private:
    void Assign(T* target)
    {
        if (target)
        {
            const RefTarget* object = target;
            index_ = object->SlotIndex();
            generation_ = object->SlotGeneration();
        }
    }

    uint32_t index_ = 0;
    uint32_t generation_ = 0;
};

} // namespace eh
