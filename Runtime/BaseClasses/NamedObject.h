#pragma once
// The base of every named asset: owns the asset's name, its one serialized
// field.
#include "Runtime/BaseClasses/EditorExtension.h"
#include "Runtime/Containers/ConstantString.h"

class NamedObject : public EditorExtension
{
    DECLARE_OBJECT_CLASS(NamedObject, EditorExtension, 130)
    DECLARE_OBJECT_SERIALIZE()
public:
    NamedObject(MemLabelId label, ObjectCreationMode mode) : EditorExtension(label, mode) {}

    // Never null.
    const char* GetName() const override { return m_Name.c_str(); }
    // A different name is copied under the object's own label; an equal
    // one changes nothing and allocates nothing.
    void SetName(const char* name) override;

private:
    ConstantString m_Name;
};

// Stores the register hook.
void RegisterClass_NamedObject();
