#pragma once
// What the JSON back ends share: the two meta flags they act on, the JSON
// form of the value types whose JSON form differs from their Transfer, and
// how a container is recognised as text, a set or a map.
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Rect.h"
#include "Runtime/Serialize/SerializeTraits.h"
#include <cstdint>
#include <type_traits>

template<class T>
class PPtr;

// The field is neither written nor read.
inline constexpr TransferMetaFlags kMetaJSONSkip = TransferMetaFlags(0x80000);
// 64-bit integers are sixteen hexadecimal digits of their bytes in memory
// order.
inline constexpr TransferMetaFlags kMetaJSONHexInt64 = TransferMetaFlags(0x1000000);

// The JSON form of T: its own Transfer, unless specialised below.
template<class T>
class JSONSerializeTraits : public SerializeTraits<T>
{
};

// Four small integers instead of the packed word of the binary form.
template<>
class JSONSerializeTraits<ColorRGBA32> : public SerializeTraits<ColorRGBA32>
{
public:
    template<class TransferFunction>
    static void Transfer(ColorRGBA32& color, TransferFunction& transfer)
    {
        transfer.Transfer(color.r, "r");
        transfer.Transfer(color.g, "g");
        transfer.Transfer(color.b, "b");
        transfer.Transfer(color.a, "a");
    }
};

template<>
class JSONSerializeTraits<Rectf> : public SerializeTraits<Rectf>
{
public:
    template<class TransferFunction>
    static void Transfer(Rectf& rect, TransferFunction& transfer)
    {
        transfer.SetVersion(2);
        rect.Transfer(transfer);
    }
};

// A layer mask. Layers 16 to 31 came with version 2: an older mask that
// drew the default UI layer (5) draws every new layer too.
struct JSONLayerMask
{
    std::uint32_t bits;

    static const char* GetTypeString() { return "BitField"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(2);
        transfer.Transfer(bits, "m_Bits");
        if (transfer.IsReading() && transfer.IsVersionSmallerOrEqual(1) && (bits & (1u << 5)) != 0)
            bits |= 0xFFFF0000u;
    }
};

namespace json_detail
{
    template<class T>
    const char* TypeNameOf()
    {
        if constexpr (requires { JSONSerializeTraits<T>::GetTypeString(); })
            return JSONSerializeTraits<T>::GetTypeString();
        else
            return nullptr;
    }

    template<class Container>
    inline constexpr bool kIsText = std::is_same_v<typename Container::value_type, char> && requires(const Container& c) { c.c_str(); };

    template<class Container>
    inline constexpr bool kIsSet = std::is_same_v<typename Container::key_type, typename Container::value_type>;

    template<class T>
    struct IsReference : std::false_type
    {
    };
    template<class T>
    struct IsReference<PPtr<T>> : std::true_type
    {
    };

    // Keeps the elements there are; added ones start default-constructed
    // (zeroed for plain values).
    template<class Container>
    void Resize(Container& container, size_t count)
    {
        if constexpr (requires { container.resize_initialized(count); })
            container.resize_initialized(count);
        else
            container.resize(count);
    }
}
