#pragma once
// The package a procedural material's graph comes from. Its data is read
// once package loading lands; for now it is a named asset.
#include "Runtime/BaseClasses/NamedObject.h"

class SubstanceArchive : public NamedObject
{
    DECLARE_OBJECT_CLASS(SubstanceArchive, NamedObject, 184)
    DECLARE_OBJECT_SERIALIZE()
public:
    SubstanceArchive(MemLabelId label, ObjectCreationMode mode) : NamedObject(label, mode) {}
};

void RegisterClass_SubstanceArchive();
