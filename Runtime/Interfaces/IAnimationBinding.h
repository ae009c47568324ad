#pragma once
// How a component class lets animation curves drive its own properties:
// the animation module asks the class's binding to recognise a property path
// and then reads and writes the bound values through it.
#include <cstdint>
#include <string>

class Object;

// A curve's binding description, as the animation module builds it.
struct GenericBinding
{
    // The name hash of the property path.
    uint32_t attribute = 0;
    bool isPPtrCurve = false;
};

// A curve bound to one target object's property.
struct BoundCurve
{
    uint32_t attribute = 0;
    Object* targetObject = nullptr;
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
    virtual float GetFloatValue(const BoundCurve& bind) const = 0;
    virtual void SetFloatValue(const BoundCurve& bind, float value) const = 0;
    virtual void SetPPtrValue(const BoundCurve& bind, int instanceID) const = 0;
    virtual int GetPPtrValue(const BoundCurve& bind) const = 0;
    virtual bool GenerateBinding(const std::string& attribute, bool isPPtr, GenericBinding& outputBinding) const = 0;
    // The bound value's type code, or -1 when the binding is not one of the class's.
    virtual int BindValue(Object& target, const GenericBinding& binding, BoundCurve& bound) const = 0;
    virtual std::string SerializedPropertyPathToCurveAttribute(Object&, const char*) const { return std::string(); }
    virtual std::string CurveAttributeToSerializedPath(Object&, const GenericBinding&) const { return std::string(); }
};
