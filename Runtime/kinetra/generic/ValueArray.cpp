#include "Runtime/kinetra/generic/ValueArray.h"
#include <algorithm>
#include <cstring>
#include <new>

namespace kinetra
{
ValueKindCounts CountValueKinds(const ValueArrayConstant* constant)
{
    ValueKindCounts counts;
    if (constant == nullptr)
        return counts;
    const ValueConstant* entries = constant->m_ValueArray.Get();
    for (std::uint32_t i = 0; entries != nullptr && i < constant->m_Count; ++i)
        if (std::uint32_t* counter = counts.Of(entries[i].m_Type))
            ++*counter;
    return counts;
}

namespace
{
template<class T, class F>
void AllocateValueRun(std::uint32_t& count, OffsetPtr<T>& run, std::uint32_t wanted, const F& fill, std::size_t align,
                      memory::Allocator& alloc)
{
    count = 0;
    run.Reset();
    if (wanted == 0)
        return;
    T* values = static_cast<T*>(alloc.Allocate(sizeof(T) * wanted, std::max(align, alignof(T))));
    if (values == nullptr)
        return;
    for (std::uint32_t i = 0; i < wanted; ++i)
        new (&values[i]) T(fill);
    run = values;
    count = wanted;
}

template<class Runs>
void DestroyValueRuns(Runs* runs, memory::Allocator& alloc)
{
    if (runs == nullptr)
        return;
    alloc.Deallocate(runs->m_BoolValues.Get());
    alloc.Deallocate(runs->m_IntValues.Get());
    alloc.Deallocate(runs->m_FloatValues.Get());
    alloc.Deallocate(runs->m_PositionValues.Get());
    alloc.Deallocate(runs->m_QuaternionValues.Get());
    alloc.Deallocate(runs->m_ScaleValues.Get());
    runs->~Runs();
    alloc.Deallocate(runs);
}

template<class Runs, class E>
Runs* CreateValueRuns(const ValueArrayConstant* constant, bool withBools, const E& fill, memory::Allocator& alloc)
{
    void* block = alloc.Allocate(sizeof(Runs), alignof(Runs));
    if (block == nullptr)
        return nullptr;
    Runs* runs = new (block) Runs();
    const ValueKindCounts counts = CountValueKinds(constant);
    AllocateValueRun(runs->m_BoolCount, runs->m_BoolValues, withBools ? counts.boolCount : 0, fill, 1, alloc);
    AllocateValueRun(runs->m_IntCount, runs->m_IntValues, counts.intCount, fill, 4, alloc);
    AllocateValueRun(runs->m_FloatCount, runs->m_FloatValues, counts.floatCount, fill, 4, alloc);
    AllocateValueRun(runs->m_PositionCount, runs->m_PositionValues, counts.positionCount, fill, 16, alloc);
    AllocateValueRun(runs->m_QuaternionCount, runs->m_QuaternionValues, counts.quaternionCount, fill, 16, alloc);
    AllocateValueRun(runs->m_ScaleCount, runs->m_ScaleValues, counts.scaleCount, fill, 16, alloc);
    return runs;
}

template<class T>
void CopyValueRun(T* destination, std::uint32_t destinationCount, const T* source, std::uint32_t sourceCount)
{
    const std::uint32_t n = std::min(destinationCount, sourceCount);
    for (std::uint32_t i = 0; i < n; ++i)
        destination[i] = source[i];
}

// Copies the value of one entry into another of the same kind when both slots exist.
void CopyValueEntry(const ValueConstant& from, const ValueArray& source, const ValueConstant& to, ValueArray& destination)
{
    const std::uint32_t s = from.m_Index, d = to.m_Index;
    switch (to.m_Type)
    {
        case kValueFloat:
            if (s < source.m_FloatCount && d < destination.m_FloatCount)
                destination.m_FloatValues[d] = source.m_FloatValues[s];
            break;
        case kValueInt:
            if (s < source.m_IntCount && d < destination.m_IntCount)
                destination.m_IntValues[d] = source.m_IntValues[s];
            break;
        case kValueBool:
        case kValueTrigger:
            if (s < source.m_BoolCount && d < destination.m_BoolCount)
                destination.m_BoolValues[d] = source.m_BoolValues[s];
            break;
        case kValuePosition:
            if (s < source.m_PositionCount && d < destination.m_PositionCount)
                destination.m_PositionValues[d] = source.m_PositionValues[s];
            break;
        case kValueQuaternion:
            if (s < source.m_QuaternionCount && d < destination.m_QuaternionCount)
                destination.m_QuaternionValues[d] = source.m_QuaternionValues[s];
            break;
        case kValueScale:
            if (s < source.m_ScaleCount && d < destination.m_ScaleCount)
                destination.m_ScaleValues[d] = source.m_ScaleValues[s];
            break;
        default: break;
    }
}

template<class T>
void CopyMaskedValueRun(T* destination, std::uint32_t destinationCount, const T* source, std::uint32_t sourceCount,
                        const bool* mask, std::uint32_t maskCount, bool wanted)
{
    const std::uint32_t n = std::min(destinationCount, std::min(sourceCount, maskCount));
    for (std::uint32_t i = 0; i < n; ++i)
        if (mask[i] == wanted)
            destination[i] = source[i];
}

void CopyMaskedValues(const ValueArray* source, ValueArray* destination, const ValueArrayMask* mask, bool wanted)
{
    CopyMaskedValueRun(destination->m_PositionValues.Get(), destination->m_PositionCount, source->m_PositionValues.Get(),
                       source->m_PositionCount, mask->m_PositionValues.Get(), mask->m_PositionCount, wanted);
    CopyMaskedValueRun(destination->m_QuaternionValues.Get(), destination->m_QuaternionCount, source->m_QuaternionValues.Get(),
                       source->m_QuaternionCount, mask->m_QuaternionValues.Get(), mask->m_QuaternionCount, wanted);
    CopyMaskedValueRun(destination->m_ScaleValues.Get(), destination->m_ScaleCount, source->m_ScaleValues.Get(),
                       source->m_ScaleCount, mask->m_ScaleValues.Get(), mask->m_ScaleCount, wanted);
    CopyMaskedValueRun(destination->m_FloatValues.Get(), destination->m_FloatCount, source->m_FloatValues.Get(),
                       source->m_FloatCount, mask->m_FloatValues.Get(), mask->m_FloatCount, wanted);
    CopyMaskedValueRun(destination->m_IntValues.Get(), destination->m_IntCount, source->m_IntValues.Get(),
                       source->m_IntCount, mask->m_IntValues.Get(), mask->m_IntCount, wanted);
}

template<class Op>
void ForEachMaskRun(ValueArrayMask* destination, const ValueArrayMask* source, Op op)
{
    auto run = [&](bool* d, std::uint32_t dc, const bool* s, std::uint32_t sc) {
        const std::uint32_t n = source == nullptr ? dc : std::min(dc, sc);
        for (std::uint32_t i = 0; i < n; ++i)
            d[i] = op(d[i], s == nullptr ? false : s[i]);
    };
    run(destination->m_IntValues.Get(), destination->m_IntCount, source ? source->m_IntValues.Get() : nullptr, source ? source->m_IntCount : 0);
    run(destination->m_FloatValues.Get(), destination->m_FloatCount, source ? source->m_FloatValues.Get() : nullptr, source ? source->m_FloatCount : 0);
    run(destination->m_PositionValues.Get(), destination->m_PositionCount, source ? source->m_PositionValues.Get() : nullptr,
        source ? source->m_PositionCount : 0);
    run(destination->m_QuaternionValues.Get(), destination->m_QuaternionCount, source ? source->m_QuaternionValues.Get() : nullptr,
        source ? source->m_QuaternionCount : 0);
    run(destination->m_ScaleValues.Get(), destination->m_ScaleCount, source ? source->m_ScaleValues.Get() : nullptr,
        source ? source->m_ScaleCount : 0);
}
} // namespace

void SetupValueArrayConstant(ValueArrayConstant* constant, ValueType type, std::uint32_t count, memory::Allocator& alloc)
{
    constant->m_Count = 0;
    constant->m_ValueArray.Reset();
    if (count == 0)
        return;
    ValueConstant* entries = static_cast<ValueConstant*>(alloc.Allocate(sizeof(ValueConstant) * count, alignof(ValueConstant)));
    if (entries == nullptr)
        return;
    for (std::uint32_t i = 0; i < count; ++i)
    {
        new (&entries[i]) ValueConstant();
        entries[i].m_Type = type;
        entries[i].m_Index = i;
    }
    constant->m_ValueArray = entries;
    constant->m_Count = count;
}

ValueArrayConstant* CreateValueArrayConstant(const std::uint32_t* types, std::uint32_t count, memory::Allocator& alloc)
{
    void* block = alloc.Allocate(sizeof(ValueArrayConstant), alignof(ValueArrayConstant));
    if (block == nullptr)
        return nullptr;
    ValueArrayConstant* constant = new (block) ValueArrayConstant();
    SetupValueArrayConstant(constant, kValueUnset, count, alloc);
    ValueKindCounts counts;
    ValueConstant* entries = constant->m_ValueArray.Get();
    for (std::uint32_t i = 0; i < constant->m_Count; ++i)
    {
        entries[i].m_Type = types[i];
        std::uint32_t* counter = counts.Of(types[i]);
        entries[i].m_Index = counter != nullptr ? (*counter)++ : 0;
    }
    return constant;
}

ValueArrayConstant* CreateValueArrayConstant(ValueType type, std::uint32_t count, memory::Allocator& alloc)
{
    void* block = alloc.Allocate(sizeof(ValueArrayConstant), alignof(ValueArrayConstant));
    if (block == nullptr)
        return nullptr;
    ValueArrayConstant* constant = new (block) ValueArrayConstant();
    SetupValueArrayConstant(constant, type, count, alloc);
    return constant;
}

ValueArrayConstant* CreateValueArrayConstantCopy(const ValueArrayConstant* source, std::uint32_t count, memory::Allocator& alloc)
{
    void* block = alloc.Allocate(sizeof(ValueArrayConstant), alignof(ValueArrayConstant));
    if (block == nullptr)
        return nullptr;
    ValueArrayConstant* constant = new (block) ValueArrayConstant();
    const std::uint32_t n = source == nullptr || source->m_ValueArray.IsNull() ? 0 : std::min(count, source->m_Count);
    SetupValueArrayConstant(constant, kValueUnset, n, alloc);
    for (std::uint32_t i = 0; i < constant->m_Count; ++i)
        constant->m_ValueArray[i] = source->m_ValueArray[i];
    return constant;
}

void DestroyValueArrayConstant(ValueArrayConstant* constant, memory::Allocator& alloc)
{
    if (constant == nullptr)
        return;
    alloc.Deallocate(constant->m_ValueArray.Get());
    constant->~ValueArrayConstant();
    alloc.Deallocate(constant);
}

std::int32_t FindValueIndex(const ValueArrayConstant* constant, std::uint32_t id)
{
    if (constant == nullptr || constant->m_ValueArray.IsNull())
        return -1;
    for (std::uint32_t i = 0; i < constant->m_Count; ++i)
        if (constant->m_ValueArray[i].m_ID == id)
            return std::int32_t(i);
    return -1;
}

bool IsValidValueArrayConstant(const ValueArrayConstant* constant)
{
    if (constant == nullptr)
        return false;
    if (constant->m_Count != 0 && constant->m_ValueArray.IsNull())
        return false;
    ValueKindCounts counts = CountValueKinds(constant);
    for (std::uint32_t i = 0; i < constant->m_Count; ++i)
    {
        const ValueConstant& entry = constant->m_ValueArray[i];
        if (std::uint32_t* counter = counts.Of(entry.m_Type))
            if (entry.m_Index >= *counter)
                return false;
    }
    return true;
}

ValueArray* CreateValueArray(const ValueArrayConstant* constant, memory::Allocator& alloc)
{
    ValueArray* values = CreateValueRuns<ValueArray>(constant, true, 0, alloc);
    if (values == nullptr)
        return nullptr;
    // The run fill above wrote zeros; quaternions and scales start at identity.
    for (std::uint32_t i = 0; i < values->m_PositionCount; ++i)
        values->m_PositionValues[i] = math::float4(0.0f);
    for (std::uint32_t i = 0; i < values->m_QuaternionCount; ++i)
        values->m_QuaternionValues[i] = math::float4(0.0f, 0.0f, 0.0f, 1.0f);
    for (std::uint32_t i = 0; i < values->m_ScaleCount; ++i)
        values->m_ScaleValues[i] = math::float4(1.0f);
    return values;
}

void DestroyValueArray(ValueArray* values, memory::Allocator& alloc) { DestroyValueRuns(values, alloc); }

ValueArrayMask* CreateValueArrayMask(const ValueArrayConstant* constant, memory::Allocator& alloc)
{
    return CreateValueRuns<ValueArrayMask>(constant, false, false, alloc);
}

void DestroyValueArrayMask(ValueArrayMask* mask, memory::Allocator& alloc) { DestroyValueRuns(mask, alloc); }

ValueArrayWeight* CreateValueArrayWeight(const ValueArrayConstant* constant, memory::Allocator& alloc)
{
    return CreateValueRuns<ValueArrayWeight>(constant, false, 0.0f, alloc);
}

void DestroyValueArrayWeight(ValueArrayWeight* weight, memory::Allocator& alloc) { DestroyValueRuns(weight, alloc); }

void SetValueMask(ValueArrayMask* mask, bool value)
{
    ForEachMaskRun(mask, nullptr, [value](bool, bool) { return value; });
}

void CopyValueMask(ValueArrayMask* destination, const ValueArrayMask* source)
{
    ForEachMaskRun(destination, source, [](bool, bool s) { return s; });
}

void OrValueMask(ValueArrayMask* destination, const ValueArrayMask* source)
{
    ForEachMaskRun(destination, source, [](bool d, bool s) { return d || s; });
}

void AndValueMask(ValueArrayMask* destination, const ValueArrayMask* source)
{
    ForEachMaskRun(destination, source, [](bool d, bool s) { return d && s; });
}

void InvertValueMask(ValueArrayMask* mask)
{
    ForEachMaskRun(mask, nullptr, [](bool d, bool) { return !d; });
}

void SetValueWeight(ValueArrayWeight* weight, float value)
{
    auto run = [value](float* w, std::uint32_t n) {
        for (std::uint32_t i = 0; i < n; ++i)
            w[i] = value;
    };
    run(weight->m_IntValues.Get(), weight->m_IntCount);
    run(weight->m_FloatValues.Get(), weight->m_FloatCount);
    run(weight->m_PositionValues.Get(), weight->m_PositionCount);
    run(weight->m_QuaternionValues.Get(), weight->m_QuaternionCount);
    run(weight->m_ScaleValues.Get(), weight->m_ScaleCount);
}

void ValueArrayCopy(const ValueArray* source, ValueArray* destination)
{
    CopyValueRun(destination->m_BoolValues.Get(), destination->m_BoolCount, source->m_BoolValues.Get(), source->m_BoolCount);
    CopyValueRun(destination->m_IntValues.Get(), destination->m_IntCount, source->m_IntValues.Get(), source->m_IntCount);
    CopyValueRun(destination->m_FloatValues.Get(), destination->m_FloatCount, source->m_FloatValues.Get(), source->m_FloatCount);
    CopyValueRun(destination->m_PositionValues.Get(), destination->m_PositionCount, source->m_PositionValues.Get(),
                 source->m_PositionCount);
    CopyValueRun(destination->m_QuaternionValues.Get(), destination->m_QuaternionCount, source->m_QuaternionValues.Get(),
                 source->m_QuaternionCount);
    CopyValueRun(destination->m_ScaleValues.Get(), destination->m_ScaleCount, source->m_ScaleValues.Get(), source->m_ScaleCount);
}

void ValueArrayCopy(const ValueArrayConstant* sourceConstant, const ValueArray* source,
                    const ValueArrayConstant* destinationConstant, ValueArray* destination, const std::int32_t* map)
{
    const ValueConstant* from = sourceConstant->m_ValueArray.Get();
    const ValueConstant* to = destinationConstant->m_ValueArray.Get();
    if (from == nullptr || to == nullptr)
        return;
    for (std::uint32_t i = 0; i < destinationConstant->m_Count; ++i)
    {
        const std::int32_t j = map[i];
        if (j < 0 || std::uint32_t(j) >= sourceConstant->m_Count || from[j].m_Type != to[i].m_Type)
            continue;
        CopyValueEntry(from[j], *source, to[i], *destination);
    }
}

void ValueArrayReverseCopy(const ValueArrayConstant* sourceConstant, const ValueArray* source,
                           const ValueArrayConstant* destinationConstant, ValueArray* destination, const std::int32_t* map)
{
    const ValueConstant* from = sourceConstant->m_ValueArray.Get();
    const ValueConstant* to = destinationConstant->m_ValueArray.Get();
    if (from == nullptr || to == nullptr)
        return;
    for (std::uint32_t i = 0; i < sourceConstant->m_Count; ++i)
    {
        const std::int32_t j = map[i];
        if (j < 0 || std::uint32_t(j) >= destinationConstant->m_Count || from[i].m_Type != to[j].m_Type)
            continue;
        CopyValueEntry(from[i], *source, to[j], *destination);
    }
}

void ValueArrayCopy(const ValueArray* source, ValueArray* destination, const ValueArrayMask* mask)
{
    CopyMaskedValues(source, destination, mask, true);
}

void ValueArrayCopyInverseMask(const ValueArray* source, ValueArray* destination, const ValueArrayMask* mask)
{
    CopyMaskedValues(source, destination, mask, false);
}
} // namespace kinetra
