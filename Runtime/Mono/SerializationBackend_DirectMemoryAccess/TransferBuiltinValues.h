#pragma once
// How one number or engine math value moves with each transfer kind: its
// stream layout, its by-name read and its type-tree node. The math values are
// described by member tables, so a value is visited member by member exactly
// as its node names them (a matrix row by row while memory holds it column
// by column).
#include "Runtime/Serialize/SerializeTraits.h"
#include "Runtime/Serialize/SwapEndianBytes.h"
#include "Runtime/Serialize/TransferFunctions/ProxyTransfer.h"
#include "Runtime/Serialize/TransferFunctions/SafeBinaryRead.h"
#include "Runtime/Serialize/TransferFunctions/StreamedBinaryRead.h"
#include "Runtime/Serialize/TransferFunctions/StreamedBinaryWrite.h"
#include <cstdint>
#include <cstring>

enum BuiltinMemberKind : std::uint8_t
{
    kMemberFloat,
    kMemberUInt32,
    // A word of bytes kept in stored order whatever the byte order of the data.
    kMemberByteWord,
    kMemberVector3
};

struct BuiltinMember
{
    const char* name;
    std::uint8_t offset;
    BuiltinMemberKind kind;
    std::uint32_t metaFlags;
};

enum BuiltinLayoutRule : std::uint8_t
{
    kLayoutPlain,
    // Stored version 1 with bit 0x20 set: the high sixteen bits are set too.
    kLayoutLayerMask
};

struct BuiltinLayout
{
    const char* typeName;
    int byteSize;
    int version;
    std::uint32_t nodeFlags;
    const BuiltinMember* members;
    int memberCount;
    // The stream holds the members in memory order.
    bool streamMatchesMemory;
    BuiltinLayoutRule rule;
};

enum MathValueKind
{
    kMathVector2,
    kMathVector3,
    kMathVector4,
    kMathRect,
    kMathQuaternion,
    kMathMatrix4x4,
    kMathBounds,
    kMathColor,
    kMathColor32,
    kMathLayerMask,
    kMathValueKindCount
};

const BuiltinLayout& GetBuiltinLayout(MathValueKind kind);

// Traits of the value types the builtin commands move.
template<class T>
struct ScalarValue
{
    static constexpr bool kIsScalar = true;
    static constexpr int kSize = int(sizeof(T));
    static constexpr bool kIsUnsignedByte = std::is_same_v<T, std::uint8_t>;
    static const char* TypeName() { return SerializeTraits<T>::GetTypeString(); }
    static constexpr bool kMatchByNameOnly = false;
};

template<MathValueKind kKind, int kByteSize>
struct MathValue
{
    static constexpr bool kIsScalar = false;
    static constexpr int kSize = kByteSize;
    static constexpr bool kIsUnsignedByte = false;
    static const char* TypeName() { return GetBuiltinLayout(kKind).typeName; }
    static const BuiltinLayout& Layout() { return GetBuiltinLayout(kKind); }
    static constexpr bool kMatchByNameOnly = true;
};

typedef MathValue<kMathVector2, 8> Vector2Value;
typedef MathValue<kMathVector3, 12> Vector3Value;
typedef MathValue<kMathVector4, 16> Vector4Value;
typedef MathValue<kMathRect, 16> RectValue;
typedef MathValue<kMathQuaternion, 16> QuaternionValue;
typedef MathValue<kMathMatrix4x4, 64> Matrix4x4Value;
typedef MathValue<kMathBounds, 24> BoundsValue;
typedef MathValue<kMathColor, 16> ColorValue;
typedef MathValue<kMathColor32, 4> Color32Value;
typedef MathValue<kMathLayerMask, 4> LayerMaskValue;

namespace builtin_detail
{
    template<int kSize>
    using WordOfSize = std::conditional_t<kSize == 1, std::uint8_t,
                                          std::conditional_t<kSize == 2, std::uint16_t, std::conditional_t<kSize == 4, std::uint32_t, std::uint64_t>>>;

    template<class T>
    inline T Load(const char* address)
    {
        T value;
        std::memcpy(&value, address, sizeof(T));
        return value;
    }

    template<class T>
    inline void Store(char* address, const T& value)
    {
        std::memcpy(address, &value, sizeof(T));
    }

    inline const char* MemberTypeName(BuiltinMemberKind kind)
    {
        return kind == kMemberFloat ? "float" : "unsigned int";
    }

    void WriteLayout(StreamedBinaryWrite<false>& writer, const BuiltinLayout& layout, const char* value);
    template<bool kSwap>
    void ReadLayout(StreamedBinaryRead<kSwap>& reader, const BuiltinLayout& layout, char* value);
    // The value's node is open.
    void SafeReadLayoutMembers(SafeBinaryRead& reader, const BuiltinLayout& layout, char* value);
    void DeclareLayout(ProxyTransfer& proxy, const BuiltinLayout& layout, const char* name, char* value, TransferMetaFlags flags);
}

// Streamed write of the value at address.
template<class Value>
inline void WriteBuiltinValue(StreamedBinaryWrite<false>& writer, const char* address)
{
    if constexpr (Value::kIsScalar)
        writer.GetCachedWriter().Write(builtin_detail::Load<builtin_detail::WordOfSize<Value::kSize>>(address));
    else
        builtin_detail::WriteLayout(writer, Value::Layout(), address);
}

template<class Value, bool kSwap>
inline void ReadBuiltinValue(StreamedBinaryRead<kSwap>& reader, char* address)
{
    if constexpr (Value::kIsScalar)
    {
        builtin_detail::WordOfSize<Value::kSize> word;
        reader.GetCachedReader().Read(word);
        if constexpr (kSwap && Value::kSize > 1)
            SwapEndianBytes(word);
        builtin_detail::Store(address, word);
    }
    else
    {
        builtin_detail::ReadLayout<kSwap>(reader, Value::Layout(), address);
    }
}

// The value's node is open (BeginTransfer gave a result above 0).
template<class Value>
inline void SafeReadBuiltinContents(SafeBinaryRead& reader, char* address)
{
    if constexpr (Value::kIsScalar)
    {
        builtin_detail::WordOfSize<Value::kSize> word;
        reader.ReadStoredValue(word);
        builtin_detail::Store(address, word);
    }
    else
    {
        builtin_detail::SafeReadLayoutMembers(reader, Value::Layout(), address);
    }
}

// The whole field: found by name, read, converted or left as it is.
template<class Value>
inline void SafeReadBuiltinValue(SafeBinaryRead& reader, const char* name, char* address)
{
    SafeBinaryRead::ConversionFunction* converter = nullptr;
    const int result = reader.BeginTransfer(name, Value::TypeName(), &converter, Value::kMatchByNameOnly);
    if (result == SafeBinaryRead::kNotFound)
        return;
    if (result > 0)
        SafeReadBuiltinContents<Value>(reader, address);
    else if (converter != nullptr)
        converter(address, reader);
    reader.EndTransfer();
}

template<class Value>
inline void DeclareBuiltinValue(ProxyTransfer& proxy, const char* name, char* address, TransferMetaFlags flags)
{
    if constexpr (Value::kIsScalar)
    {
        proxy.BeginTransfer(name, Value::TypeName(), address, flags);
        proxy.SetByteSize(Value::kSize);
        proxy.EndTransfer();
    }
    else
    {
        builtin_detail::DeclareLayout(proxy, Value::Layout(), name, address, flags);
    }
}
