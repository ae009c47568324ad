#pragma once
// A custom animation binding: how the animation module's binding cache reads
// and writes a value that is no plain serialized field (blend-shape weights,
// light properties driven through their setters, ...). The module calls
// GenerateBinding of every registered binding whose class the curve's class
// derives from and keeps the first that accepts.
#include "Runtime/Core/Containers/String.h"
#include <cstdint>

class Object;
class IAnimationBinding;

struct GenericBinding
{
    // CRC-32 of what the custom binding took from the curve attribute.
    uint32_t attribute = 0;
    int customBindingSlot = -1;
    bool isPPtrCurve = false;
};

struct BoundCurve
{
    Object* targetObject = nullptr;
    IAnimationBinding* binding = nullptr;
    int customBindingSlot = -1;
    // What BindValue stored for the value's later reads and writes.
    int customValue = 0;
    uint32_t attribute = 0;
};

// The engine's value type codes of plain bound values.
enum
{
    kBindBool = 100001,
    kBindFloat = 100002
};

class IAnimationBinding
{
public:
    virtual ~IAnimationBinding() = default;
    virtual float GetFloatValue(const BoundCurve& bound) const = 0;
    virtual void SetFloatValue(const BoundCurve& bound, float value) const = 0;
    virtual void SetPPtrValue(const BoundCurve& bound, int instanceID) const = 0;
    virtual int GetPPtrValue(const BoundCurve& bound) const = 0;
    // False when this binding does not handle the attribute.
    virtual bool GenerateBinding(const core::string& attribute, bool isObjectReference, GenericBinding& outBinding) const = 0;
    // The value's type code, or -1 when the target cannot be bound.
    virtual int BindValue(Object& target, const GenericBinding& binding, BoundCurve& outBound) const = 0;
    // Empty when the path is not one of this binding's.
    virtual core::string SerializedPropertyPathToCurveAttribute(Object&, const char*) const { return core::string(); }
    virtual core::string CurveAttributeToSerializedPath(const BoundCurve&) const { return core::string(); }
};
