#pragma once
// The lens-flare asset that lights reference. Its elements and texture come
// with the lens-flare renderer; until then it is only a named object.
#include "Runtime/BaseClasses/NamedObject.h"

class Flare : public NamedObject
{
    DECLARE_OBJECT_CLASS(Flare, NamedObject, 121)
    DECLARE_OBJECT_SERIALIZE()
public:
    Flare(MemLabelId label, ObjectCreationMode mode) : NamedObject(label, mode) {}
};

void RegisterClass_Flare();
