#pragma once
// SerializeTraits<T> tells every transfer kind how to visit a value of type T:
// its type name, whether it is a basic type, and its Transfer. Class types
// use their own Transfer member template and GetTypeString(); basic types
// hand their bytes to the kind's TransferBasicData.
#include <cstdint>

template<class T>
class SerializeTraitsBase
{
public:
    typedef T value_type;

    static int GetByteSize() { return int(sizeof(T)); }
    static bool IsBasicType() { return false; }
    static bool IsContainer() { return false; }
    // False only when no value of T can hold an object reference, so that
    // reference visits may skip it.
    static bool MightContainPPtr() { return true; }
    // True when T's streamed form is exactly its memory image, so arrays of it
    // may move as one block.
    static bool AllowTransferOptimization() { return false; }
};

// Class types: T provides GetTypeString() and a Transfer member template, and
// may provide MightContainPPtr() and AllowTransferOptimization().
template<class T>
class SerializeTraits : public SerializeTraitsBase<T>
{
public:
    static const char* GetTypeString() { return T::GetTypeString(); }

    static bool MightContainPPtr()
    {
        if constexpr (requires { T::MightContainPPtr(); })
            return T::MightContainPPtr();
        else
            return true;
    }

    static bool AllowTransferOptimization()
    {
        if constexpr (requires { T::AllowTransferOptimization(); })
            return T::AllowTransferOptimization();
        else
            return false;
    }

    template<class TransferFunction>
    static void Transfer(T& data, TransferFunction& transfer)
    {
        data.Transfer(transfer);
    }
};

template<class T>
class SerializeTraitsForBasicType : public SerializeTraitsBase<T>
{
public:
    static bool IsBasicType() { return true; }
    static bool MightContainPPtr() { return false; }
    static bool AllowTransferOptimization() { return true; }

    template<class TransferFunction>
    static void Transfer(T& data, TransferFunction& transfer)
    {
        transfer.TransferBasicData(data);
    }
};

#define NORVO_BASIC_TYPE_SERIALIZE_TRAITS(type, typeName)                          \
    template<>                                                                     \
    class SerializeTraits<type> : public SerializeTraitsForBasicType<type>         \
    {                                                                              \
    public:                                                                        \
        static const char* GetTypeString() { return typeName; }                    \
    };

// 32-bit integers take the plain C names; every other width its sized name.
NORVO_BASIC_TYPE_SERIALIZE_TRAITS(bool, "bool")
NORVO_BASIC_TYPE_SERIALIZE_TRAITS(char, "char")
NORVO_BASIC_TYPE_SERIALIZE_TRAITS(std::int8_t, "SInt8")
NORVO_BASIC_TYPE_SERIALIZE_TRAITS(std::uint8_t, "UInt8")
NORVO_BASIC_TYPE_SERIALIZE_TRAITS(std::int16_t, "SInt16")
NORVO_BASIC_TYPE_SERIALIZE_TRAITS(std::uint16_t, "UInt16")
NORVO_BASIC_TYPE_SERIALIZE_TRAITS(std::int32_t, "int")
NORVO_BASIC_TYPE_SERIALIZE_TRAITS(std::uint32_t, "unsigned int")
NORVO_BASIC_TYPE_SERIALIZE_TRAITS(long, "SInt64")
NORVO_BASIC_TYPE_SERIALIZE_TRAITS(unsigned long, "UInt64")
NORVO_BASIC_TYPE_SERIALIZE_TRAITS(long long, "SInt64")
NORVO_BASIC_TYPE_SERIALIZE_TRAITS(unsigned long long, "UInt64")
NORVO_BASIC_TYPE_SERIALIZE_TRAITS(float, "float")
NORVO_BASIC_TYPE_SERIALIZE_TRAITS(double, "double")

#undef NORVO_BASIC_TYPE_SERIALIZE_TRAITS

static_assert(sizeof(long) == 8, "long is transferred as a 64-bit value");
