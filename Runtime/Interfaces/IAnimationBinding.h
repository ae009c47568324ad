#pragma once
// A custom animation binding: how the animation module's binding cache reads
// and writes a value that is no plain serialized field (blend-shape weights,
// light properties driven through their setters, ...). The module calls
// GenerateBinding of every registered binding whose class the curve's class
// derives from and keeps the first that accepts.
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Core/Containers/String.h"
#include <cstdint>

class Object;

namespace NorvoEngine
{
namespace Animation
{
// What one clip curve drives: a transform path and property, or a custom
// binding's attribute. All zero means no binding.
struct GenericBinding
{
    uint32_t path = 0;      // CRC-32 of the transform path
    // Transforms: 1 position, 2 rotation, 3 scale, 4 Euler; custom bindings:
    // the CRC-32 (or code) of what they took from the curve attribute.
    uint32_t attribute = 0;
    PPtr<Object> script;
    uint16_t classID = 0;
    uint8_t customType = 0;
    uint8_t isPPtrCurve = 0;

    static const char* GetTypeString() { return "GenericBinding"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(path, "path");
        transfer.Transfer(attribute, "attribute");
        transfer.Transfer(script, "script");
        transfer.Transfer(classID, "classID");
        transfer.Transfer(customType, "customType");
        transfer.Transfer(isPPtrCurve, "isPPtrCurve");
    }
};

static_assert(sizeof(GenericBinding) == 16, "a binding is 16 bytes in memory");

// Transform and RectTransform.
inline bool IsTransformType(int classID) { return classID == 4 || classID == 224; }
// A muscle curve of the Animator.
inline bool IsMuscleBinding(const GenericBinding& binding) { return binding.classID == 95 && binding.customType == 8; }
} // namespace Animation
} // namespace NorvoEngine

class IAnimationBinding;

namespace NorvoEngine
{
namespace Animation
{
// What a bound curve writes to.
enum BoundCurveTargetKind
{
    kTargetUnbound = 0,
    kTargetPosition = 1,
    kTargetRotation = 2,
    kTargetScale = 3,
    kTargetEulerRotation = 4,
    kTargetFloat = 5,
    kTargetBool = 6,
    kTargetGameObjectActive = 7,
    kTargetMuscle = 8, // a custom type, never a target
    kTargetObjectReference = 9
};

// A curve paired with its live target. All zero is an unbound curve, which
// writers skip.
struct BoundCurve
{
    // The float, byte or managed field; custom bindings may keep a small
    // number of their own here. Null for transform channels and active flags.
    void* valueAddress = nullptr;
    int targetKind = kTargetUnbound;
    IAnimationBinding* customHandler = nullptr;
    // The Transform, component or GameObject that holds the target.
    Object* owner = nullptr;
};

// Custom bindings keep what they resolved while binding in valueAddress.
inline void SetBoundCurveCustomValue(BoundCurve& curve, std::uint32_t value)
{
    curve.valueAddress = reinterpret_cast<void*>(std::uintptr_t(value));
}
inline std::uint32_t GetBoundCurveCustomValue(const BoundCurve& curve)
{
    return std::uint32_t(reinterpret_cast<std::uintptr_t>(curve.valueAddress));
}
} // namespace Animation
} // namespace NorvoEngine

using NorvoEngine::Animation::GenericBinding;
using NorvoEngine::Animation::BoundCurve;

// What a bind reports about the target's values: an on/off or a float
// target; object-reference targets report the class they accept instead.
enum
{
    kBindResultOnOff = 100001,
    kBindResultFloat = 100002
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
