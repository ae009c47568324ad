#pragma once
// The lens-flare asset that lights reference. The engine has no lens-flare
// renderer, which would read its elements and texture: it is only a named
// object.
#include "Runtime/BaseClasses/NamedObject.h"

class Flare : public NamedObject
{
    DECLARE_OBJECT_CLASS(Flare, NamedObject, 121)
    DECLARE_OBJECT_SERIALIZE()
public:
    Flare(MemLabelId label, ObjectCreationMode mode) : NamedObject(label, mode) {}
};

void RegisterClass_Flare();
