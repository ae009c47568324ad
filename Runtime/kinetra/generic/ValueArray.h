#pragma once
// The animation core's typed value store: a constant names each value (hash,
// kind, slot), an array holds the values in one contiguous run per kind, masks
// flag which values take part in an operation and weights accumulate blends.
// Every operation walks the smallest count of the arrays it touches, so arrays
// from a mismatched or damaged constant can lose values but never overrun.
#include "Runtime/Math/Simd/VectorTypes.h"
#include "Runtime/kinetra/generic/BlobArrayTransfer.h"
#include "Runtime/Serialize/Blobification/OffsetPtr.h"
#include "Runtime/Serialize/SerializeUtility.h"
#include "Runtime/kinetra/memory/Allocator.h"
#include <cstdint>

namespace kinetra
{
enum ValueType : std::uint32_t
{
    kValueFloat = 1,
    kValueInt = 3,
    kValueBool = 4,
    kValuePosition = 6,
    kValueQuaternion = 7,
    kValueScale = 8,
    kValueTrigger = 9,
    kValueUnset = 10
};

struct ValueConstant
{
    std::uint32_t m_ID = 0;
    std::uint32_t m_TypeID = 0;
    std::uint32_t m_Type = kValueUnset;
    std::uint32_t m_Index = 0;

    static const char* GetTypeString() { return "ValueConstant"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        TRANSFER(m_ID);
        TRANSFER(m_TypeID);
        TRANSFER(m_Type);
        TRANSFER(m_Index);
    }
};

struct ValueArrayConstant
{
    std::uint32_t m_Count = 0;
    OffsetPtr<ValueConstant> m_ValueArray;

    static const char* GetTypeString() { return "ValueArrayConstant"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        KINETRA_TRANSFER_BLOB_VECTOR(m_ValueArray, m_Count);
    }
};

// Six typed runs: booleans, integers, floats, positions, quaternions, scales.
template<class BoolT, class IntT, class FloatT, class VectorT>
struct ValueArrayRuns
{
    std::uint32_t m_BoolCount = 0;
    OffsetPtr<BoolT> m_BoolValues;
    std::uint32_t m_IntCount = 0;
    OffsetPtr<IntT> m_IntValues;
    std::uint32_t m_FloatCount = 0;
    OffsetPtr<FloatT> m_FloatValues;
    std::uint32_t m_PositionCount = 0;
    OffsetPtr<VectorT> m_PositionValues;
    std::uint32_t m_QuaternionCount = 0;
    OffsetPtr<VectorT> m_QuaternionValues;
    std::uint32_t m_ScaleCount = 0;
    OffsetPtr<VectorT> m_ScaleValues;

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        KINETRA_TRANSFER_BLOB_VECTOR(m_BoolValues, m_BoolCount);
        KINETRA_TRANSFER_BLOB_VECTOR(m_IntValues, m_IntCount);
        KINETRA_TRANSFER_BLOB_VECTOR(m_FloatValues, m_FloatCount);
        KINETRA_TRANSFER_BLOB_VECTOR(m_PositionValues, m_PositionCount);
        KINETRA_TRANSFER_BLOB_VECTOR(m_QuaternionValues, m_QuaternionCount);
        KINETRA_TRANSFER_BLOB_VECTOR(m_ScaleValues, m_ScaleCount);
    }
};

struct ValueArray : ValueArrayRuns<bool, std::int32_t, float, math::float4>
{
    static const char* GetTypeString() { return "ValueArray"; }
};

// One flag per value; the boolean run stays empty.
struct ValueArrayMask : ValueArrayRuns<bool, bool, bool, bool>
{
    static const char* GetTypeString() { return "ValueArrayMask"; }
};

// One accumulated weight per value; the boolean run stays empty.
struct ValueArrayWeight : ValueArrayRuns<float, float, float, float>
{
    static const char* GetTypeString() { return "ValueArrayWeight"; }
};

// How many values of each kind an array made from a constant holds.
struct ValueKindCounts
{
    std::uint32_t boolCount = 0, intCount = 0, floatCount = 0, positionCount = 0, quaternionCount = 0, scaleCount = 0;

    // The counter of a kind, null for kinds without storage.
    std::uint32_t* Of(std::uint32_t type)
    {
        switch (type)
        {
            case kValueFloat: return &floatCount;
            case kValueInt: return &intCount;
            case kValueBool:
            case kValueTrigger: return &boolCount;
            case kValuePosition: return &positionCount;
            case kValueQuaternion: return &quaternionCount;
            case kValueScale: return &scaleCount;
            default: return nullptr;
        }
    }
};
// Booleans and triggers count together; a null constant counts nothing.
ValueKindCounts CountValueKinds(const ValueArrayConstant* constant);

// Constants.
void SetupValueArrayConstant(ValueArrayConstant* constant, ValueType type, std::uint32_t count, memory::Allocator& alloc);
ValueArrayConstant* CreateValueArrayConstant(const std::uint32_t* types, std::uint32_t count, memory::Allocator& alloc);
ValueArrayConstant* CreateValueArrayConstant(ValueType type, std::uint32_t count, memory::Allocator& alloc);
ValueArrayConstant* CreateValueArrayConstantCopy(const ValueArrayConstant* source, std::uint32_t count, memory::Allocator& alloc);
void DestroyValueArrayConstant(ValueArrayConstant* constant, memory::Allocator& alloc);
std::int32_t FindValueIndex(const ValueArrayConstant* constant, std::uint32_t id);

// Whether a constant read from data can describe an array: every slot lies below
// the count of its kind (booleans and triggers counted together). Owners drop a
// constant that fails.
bool IsValidValueArrayConstant(const ValueArrayConstant* constant);

// Arrays, masks and weights.
ValueArray* CreateValueArray(const ValueArrayConstant* constant, memory::Allocator& alloc);
void DestroyValueArray(ValueArray* values, memory::Allocator& alloc);
ValueArrayMask* CreateValueArrayMask(const ValueArrayConstant* constant, memory::Allocator& alloc);
void DestroyValueArrayMask(ValueArrayMask* mask, memory::Allocator& alloc);
ValueArrayWeight* CreateValueArrayWeight(const ValueArrayConstant* constant, memory::Allocator& alloc);
void DestroyValueArrayWeight(ValueArrayWeight* weight, memory::Allocator& alloc);

void SetValueMask(ValueArrayMask* mask, bool value);
void CopyValueMask(ValueArrayMask* destination, const ValueArrayMask* source);
void OrValueMask(ValueArrayMask* destination, const ValueArrayMask* source);
void AndValueMask(ValueArrayMask* destination, const ValueArrayMask* source);
void InvertValueMask(ValueArrayMask* mask);
void SetValueWeight(ValueArrayWeight* weight, float value);

// Copies.
void ValueArrayCopy(const ValueArray* source, ValueArray* destination);
void ValueArrayCopy(const ValueArrayConstant* sourceConstant, const ValueArray* source,
                    const ValueArrayConstant* destinationConstant, ValueArray* destination, const std::int32_t* map);
void ValueArrayReverseCopy(const ValueArrayConstant* sourceConstant, const ValueArray* source,
                           const ValueArrayConstant* destinationConstant, ValueArray* destination, const std::int32_t* map);
void ValueArrayCopy(const ValueArray* source, ValueArray* destination, const ValueArrayMask* mask);
void ValueArrayCopyInverseMask(const ValueArray* source, ValueArray* destination, const ValueArrayMask* mask);

// Blending and arithmetic.
void ValueArrayBlendBegin(ValueArrayMask& outMask);
void ValueArrayBlendNode(ValueArray& out, ValueArrayWeight& outWeight, ValueArrayMask& outMask,
                         const ValueArray& in, const ValueArrayMask& inMask, float weight);
void ValueArrayBlendEnd(ValueArray& out, const ValueArrayMask& outMask, const ValueArrayWeight& outWeight,
                        const ValueArray* defaults);
void ValueArrayAdd(const ValueArray* defaults, const ValueArray* layer, const ValueArrayMask* layerMask, float weight,
                   bool additive, ValueArray* out, ValueArrayMask* outMask);
void ValueArraySub(const ValueArray& reference, ValueArray& values, const ValueArrayMask* mask);
void ValueArrayLoop(const ValueArray& start, const ValueArray& stop, ValueArray& values, float t,
                    const ValueArrayMask& mask);

namespace dynamics
{
struct ScalDamp
{
    float m_DampTime = 0.0f;
    float m_Value = 0.0f;

    void Evaluate(float target, float deltaTime);
};

struct VectorDamp
{
    float m_DampTime = 0.0f;
    math::float4 m_Value = math::float4(0.0f);

    void Evaluate(const math::float4& target, float deltaTime);
};
} // namespace dynamics
} // namespace kinetra
