#pragma once

#include <type_traits>
#include <typeindex>
#include <typeinfo>

namespace powder {

/// Marks a field for editing tools, which offer the values of the enumeration EnumType as a list. It changes
/// nothing at run time.
struct GenerateListFromEnumAttribute {
    std::type_index EnumType;

    template <class E>
    requires std::is_enum_v<E>
    static GenerateListFromEnumAttribute Of() { return GenerateListFromEnumAttribute{typeid(E)}; }
};

} // namespace powder
