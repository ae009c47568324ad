#pragma once
// The native side of an internal call as the calling convention sees it:
// the result and each parameter as a kind and a size, read off the
// function's C++ type. Registration rows carry it beside the function, so
// the start-up check can compare it with the managed declaration the
// script runtime binds the function to: the runtime passes the arguments
// as the declaration says, whatever the function expects.
#include <cstdint>
#include <type_traits>

enum class NativeValueKind : uint8_t
{
    kNothing, // a void result
    kInteger, // integers, booleans, characters, enumerations
    kFloat,
    kPointer,   // pointers and references, script objects among them
    kStruct,    // a trivially copyable class by value
    kNonTrivial // a class by value that the C++ calling convention passes indirectly
};

struct NativeValueShape
{
    NativeValueKind kind;
    uint16_t size; // bytes
};

struct InternalCallShape
{
    NativeValueShape result;
    int parameterCount;
    const NativeValueShape* parameters;
};

namespace internalcallshape
{
    template<class T>
    constexpr NativeValueShape ShapeOfValue()
    {
        if constexpr (std::is_void_v<T>)
            return {NativeValueKind::kNothing, 0};
        else if constexpr (std::is_pointer_v<T> || std::is_reference_v<T> || std::is_null_pointer_v<T>)
            return {NativeValueKind::kPointer, uint16_t(sizeof(void*))};
        else if constexpr (std::is_integral_v<T> || std::is_enum_v<T>)
            return {NativeValueKind::kInteger, uint16_t(sizeof(T))};
        else if constexpr (std::is_floating_point_v<T>)
            return {NativeValueKind::kFloat, uint16_t(sizeof(T))};
        else if constexpr (std::is_trivially_copyable_v<T> && std::is_trivially_destructible_v<T>)
            return {NativeValueKind::kStruct, uint16_t(sizeof(T))};
        else
            return {NativeValueKind::kNonTrivial, uint16_t(sizeof(T))};
    }

    template<class Function>
    struct Of;

    template<class Result, class... Arguments>
    struct Of<Result (*)(Arguments...)>
    {
        // One past the last, so a call without parameters has an array too.
        static constexpr NativeValueShape parameters[sizeof...(Arguments) + 1] = {ShapeOfValue<Arguments>()...,
                                                                                  {NativeValueKind::kNothing, 0}};
        static constexpr InternalCallShape value{ShapeOfValue<Result>(), int(sizeof...(Arguments)), parameters};
    };

    template<class Result, class... Arguments>
    struct Of<Result (*)(Arguments...) noexcept> : Of<Result (*)(Arguments...)>
    {};
}

// The shape of a native function, from its pointer type:
// InternalCallShapeOf<decltype(&function)>().
template<class Function>
constexpr const InternalCallShape* InternalCallShapeOf()
{
    return &internalcallshape::Of<Function>::value;
}
