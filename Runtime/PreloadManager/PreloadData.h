#pragma once
// The asset that lists the objects to read before a file's contents can be
// used (object 1 of a scene's shared asset file and of
// "globalgamemanagers.assets") and the asset bundles they come from. The
// player only reads it.
#include "Runtime/BaseClasses/NamedObject.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Containers/ConstantString.h"
#include "Runtime/Utilities/dynamic_array.h"
#include <vector>

class PreloadData : public NamedObject
{
    DECLARE_OBJECT_CLASS(PreloadData, NamedObject, 150)
    DECLARE_OBJECT_SERIALIZE()
public:
    PreloadData(MemLabelId label, ObjectCreationMode mode);
    ~PreloadData() override;

    bool ShouldIgnoreInGarbageDependencyTracking() override { return true; }

    // Resized to the assets, in order.
    void GetInstanceIDArray(dynamic_array<int>& instanceIDs) const;
    void ThreadedCleanup() {}

    dynamic_array<PPtr<Object> > m_Assets;
    std::vector<ConstantString> m_Dependencies;
};

void RegisterClass_PreloadData();
