#pragma once

#include "engine/core/Ref.h"
#include "engine/math/AnimationCurve.h"
#include "engine/math/Color.h"
#include "engine/math/Gradient.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector2Int.h"
#include "engine/math/Vector3.h"

#include <concepts>
#include <cstddef>
#include <limits>
#include <optional>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <vector>

namespace powder {

class FieldVisitor;
class SceneObject;

/// Copies one field's value from `source` to `destination`, both of the field's own type.
using FieldCopier = void (*)(const void* source, void* destination);

template <class T>
void CopyFieldValue(const void* source, void* destination) {
    *static_cast<T*>(destination) = *static_cast<const T*>(source);
}

/// A field holding a weak handle, seen without its target type.
class RefField {
public:
    virtual ~RefField() = default;
    virtual Object* Get() const = 0;
    /// Points the handle at `target`; false (and unchanged) when the target is not of the handle's type.
    virtual bool Set(Object* target) = 0;
    /// Points a component handle at the object's first component of its type (or a SceneObject handle at the
    /// object itself); false when there is none.
    virtual bool SetFromSceneObject(SceneObject& target) = 0;
    virtual const std::type_info& TargetType() const = 0;
    virtual void* Address() = 0;
    virtual FieldCopier Copier() const = 0;
};

/// A field holding a list, seen without its element type.
class ArrayField {
public:
    virtual ~ArrayField() = default;
    virtual std::size_t Size() const = 0;
    virtual void Resize(std::size_t size) = 0;
    virtual void VisitElement(FieldVisitor& visitor, std::size_t index) = 0;
    virtual void* Address() = 0;
    virtual FieldCopier Copier() const = 0;
};

/// A field holding a plain struct that declares its own fields.
class StructField {
public:
    virtual ~StructField() = default;
    virtual void VisitFields(FieldVisitor& visitor) = 0;
    virtual void* Address() = 0;
    virtual FieldCopier Copier() const = 0;
};

/// The values data may give an enumeration: `first` to `last`, every one between them included.
struct EnumValues {
    long long first;
    long long last;
};

/// An enumeration declared as a field says which values data may give it, beside its own declaration, as a
/// function that argument lookup finds: `friend constexpr EnumValues ValuesOf(Mode) { return {0, 2}; }` in the
/// class it is nested in, or a plain function of its namespace. A value outside them refuses the file.
template <class T>
concept DataEnum = std::is_enum_v<T> && requires(T value) {
    { ValuesOf(value) } -> std::same_as<EnumValues>;
};

/// A field holding an enumeration, read and written as its integer value.
class EnumField {
public:
    virtual ~EnumField() = default;
    virtual long long Get() const = 0;
    virtual void Set(long long value) = 0;
    /// The values data may give it (`ValuesOf`).
    virtual long long Min() const = 0;
    virtual long long Max() const = 0;
    virtual void* Address() = 0;
    virtual FieldCopier Copier() const = 0;
};

template <class T>
concept HasFields = requires(T& t, FieldVisitor& v) {
    t.Fields(v);
};

/// Walks the fields an object declares. Each declaration (`visitor("name", field)`) names a member of the
/// object itself; loaders, template copying and dumps are visitors.
class FieldVisitor {
public:
    virtual ~FieldVisitor() = default;

    virtual void Visit(const char* name, bool& value) = 0;
    virtual void Visit(const char* name, int& value) = 0;
    virtual void Visit(const char* name, float& value) = 0;
    virtual void Visit(const char* name, std::string& value) = 0;
    virtual void Visit(const char* name, Vector2& value) = 0;
    virtual void Visit(const char* name, Vector2Int& value) = 0;
    virtual void Visit(const char* name, Vector3& value) = 0;
    virtual void Visit(const char* name, Quaternion& value) = 0;
    virtual void Visit(const char* name, Color& value) = 0;
    virtual void Visit(const char* name, AnimationCurve& value) = 0;
    virtual void Visit(const char* name, Gradient& value) = 0;
    virtual void Visit(const char* name, RefField& value) = 0;
    virtual void Visit(const char* name, ArrayField& value) = 0;
    virtual void Visit(const char* name, StructField& value) = 0;
    virtual void Visit(const char* name, EnumField& value) = 0;

    template <class T>
    void operator()(const char* name, T& value);

    /// Bounds that a data file must keep for one field: its value (an int or float, each component of a
    /// Vector2 or Vector2Int) or, for a list, its length. Code may still set any value.
    struct Limits {
        double min;
        double max;
    };
    /// Declares a field with bounds: `visitor("maxParticles", maxParticles, {0, 100000})`.
    template <class T>
    void operator()(const char* name, T& value, Limits limits) {
        declared = limits;
        Dispatch(name, value);
        declared.reset();
    }

protected:
    /// The bounds of the field being visited, if it declared any. Read it on entry: visiting a list's elements
    /// or a struct's fields changes it.
    const std::optional<Limits>& DeclaredLimits() const { return declared; }

private:
    template <class T>
    void Dispatch(const char* name, T& value);

    std::optional<Limits> declared;
};

/// A visitor that looks only at references and what may hold them (lists and structs); plain values pass by.
class ReferenceVisitor : public FieldVisitor {
public:
    void Visit(const char*, bool&) override {}
    void Visit(const char*, int&) override {}
    void Visit(const char*, float&) override {}
    void Visit(const char*, std::string&) override {}
    void Visit(const char*, Vector2&) override {}
    void Visit(const char*, Vector2Int&) override {}
    void Visit(const char*, Vector3&) override {}
    void Visit(const char*, Quaternion&) override {}
    void Visit(const char*, Color&) override {}
    void Visit(const char*, AnimationCurve&) override {}
    void Visit(const char*, Gradient&) override {}
    void Visit(const char*, EnumField&) override {}
    using FieldVisitor::Visit;
};

namespace internal {

template <class T>
class RefFieldOf final : public RefField {
public:
    explicit RefFieldOf(Ref<T>& ref) : ref(ref) {}
    Object* Get() const override { return ref.GetObject(); }
    bool Set(Object* target) override {
        if (target == nullptr) {
            ref = nullptr;
            return true;
        }
        T* typed = dynamic_cast<T*>(target);
        if (typed == nullptr) {
            return false;
        }
        ref = typed;
        return true;
    }
    bool SetFromSceneObject(SceneObject& target) override;
    const std::type_info& TargetType() const override { return typeid(T); }
    void* Address() override { return &ref; }
    FieldCopier Copier() const override { return &CopyFieldValue<Ref<T>>; }

private:
    Ref<T>& ref;
};

template <class T>
class ArrayFieldOf final : public ArrayField {
    static_assert(!std::is_same_v<T, bool>, "use std::vector<int> or a struct: std::vector<bool> has no elements");

public:
    explicit ArrayFieldOf(std::vector<T>& items) : items(items) {}
    std::size_t Size() const override { return items.size(); }
    void Resize(std::size_t size) override { items.resize(size); }
    void VisitElement(FieldVisitor& visitor, std::size_t index) override { visitor("", items[index]); }
    void* Address() override { return &items; }
    FieldCopier Copier() const override { return &CopyFieldValue<std::vector<T>>; }

private:
    std::vector<T>& items;
};

template <class T>
class StructFieldOf final : public StructField {
public:
    explicit StructFieldOf(T& value) : value(value) {}
    void VisitFields(FieldVisitor& visitor) override { value.Fields(visitor); }
    void* Address() override { return &value; }
    FieldCopier Copier() const override { return &CopyFieldValue<T>; }

private:
    T& value;
};

template <class T>
class EnumFieldOf final : public EnumField {
    static_assert(DataEnum<T>, "an enumeration declared as a field says which values data may give it: "
                               "friend constexpr EnumValues ValuesOf(T) { return {first, last}; }");

public:
    explicit EnumFieldOf(T& value) : value(value) {}
    long long Get() const override { return static_cast<long long>(value); }
    void Set(long long v) override { value = static_cast<T>(v); }
    long long Min() const override { return ValuesOf(T{}).first; }
    long long Max() const override { return ValuesOf(T{}).last; }
    void* Address() override { return &value; }
    FieldCopier Copier() const override { return &CopyFieldValue<T>; }

private:
    T& value;
};

template <class T>
struct IsRef : std::false_type {};
template <class T>
struct IsRef<Ref<T>> : std::true_type {
    using Target = T;
};
template <class T>
struct IsVector : std::false_type {};
template <class T>
struct IsVector<std::vector<T>> : std::true_type {
    using Element = T;
};

} // namespace internal

template <class T>
void FieldVisitor::operator()(const char* name, T& value) {
    declared.reset();
    Dispatch(name, value);
}

template <class T>
void FieldVisitor::Dispatch(const char* name, T& value) {
    if constexpr (internal::IsRef<T>::value) {
        internal::RefFieldOf<typename internal::IsRef<T>::Target> view(value);
        Visit(name, static_cast<RefField&>(view));
    } else if constexpr (internal::IsVector<T>::value) {
        internal::ArrayFieldOf<typename internal::IsVector<T>::Element> view(value);
        Visit(name, static_cast<ArrayField&>(view));
    } else if constexpr (std::is_enum_v<T>) {
        internal::EnumFieldOf<T> view(value);
        Visit(name, static_cast<EnumField&>(view));
    } else if constexpr (HasFields<T>) {
        internal::StructFieldOf<T> view(value);
        Visit(name, static_cast<StructField&>(view));
    } else {
        Visit(name, value);
    }
}

} // namespace powder
