#pragma once
// The asset holding one procedural package: its bytes live in a counted
// SubstanceArchiveData that material copies on the worker keep alive after
// the asset is gone.
#include "Runtime/BaseClasses/NamedObject.h"

class SubstanceArchiveData;

class SubstanceArchive : public NamedObject
{
    DECLARE_OBJECT_CLASS(SubstanceArchive, NamedObject, 184)
    DECLARE_OBJECT_SERIALIZE()
public:
    SubstanceArchive(MemLabelId label, ObjectCreationMode mode);
    ~SubstanceArchive() override;

    void AwakeFromLoad(AwakeFromLoadMode mode) override;

    SubstanceArchiveData* GetArchiveData() const { return m_Data; }

private:
    SubstanceArchiveData* m_Data;
};

void RegisterClass_SubstanceArchive();
