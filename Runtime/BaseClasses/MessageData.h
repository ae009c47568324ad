#pragma once
// The argument of one message send, built by the sender on its stack.
// The data word is pointer-sized: collision records, components and
// velocities are passed by address. Integers, booleans and float bits use its
// low 32 bits.
#include "Runtime/BaseClasses/ScriptingObjectSeam.h"
#include <cstdint>
#include <cstring>
#include <type_traits>

struct MessageData
{
    // 0 for no argument, a class ID or a MessageParameterType.
    int type;
    uintptr_t data;
    // The script argument of kMessageParamScriptObject.
    ScriptingObjectPtr scriptObject;

    MessageData() : type(0), data(0), scriptObject(nullptr) {}

    template<class T>
    void SetData(T value, int parameterType)
    {
        type = parameterType;
        if constexpr (std::is_pointer_v<T>)
            data = reinterpret_cast<uintptr_t>(value);
        else if constexpr (std::is_same_v<T, bool>)
            data = value ? 1u : 0u;
        else if constexpr (std::is_same_v<T, float>)
        {
            uint32_t bits;
            memcpy(&bits, &value, sizeof(bits));
            data = bits;
        }
        else
        {
            static_assert(std::is_integral_v<T> && sizeof(T) <= 4, "message data holds a pointer or a 32-bit value");
            data = uint32_t(value);
        }
    }

    template<class T>
    T GetData() const
    {
        if constexpr (std::is_pointer_v<T>)
            return reinterpret_cast<T>(data);
        else if constexpr (std::is_same_v<T, bool>)
            return uint32_t(data) != 0;
        else if constexpr (std::is_same_v<T, float>)
        {
            uint32_t bits = uint32_t(data);
            float value;
            memcpy(&value, &bits, sizeof(value));
            return value;
        }
        else
        {
            static_assert(std::is_integral_v<T> && sizeof(T) <= 4, "message data holds a pointer or a 32-bit value");
            return T(uint32_t(data));
        }
    }
};
