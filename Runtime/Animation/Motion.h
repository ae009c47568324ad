#pragma once
// The base of animation clips and other motions: read-only queries the
// animation system and scripts ask. Abstract; the base answers neutral values.
#include "Runtime/BaseClasses/NamedObject.h"
#include "Runtime/Math/Vector3.h"

class Motion : public NamedObject
{
    DECLARE_OBJECT_CLASS(Motion, NamedObject, 207)
    DECLARE_OBJECT_SERIALIZE()
public:
    Motion(MemLabelId label, ObjectCreationMode mode) : NamedObject(label, mode) {}

    virtual float GetAverageDuration() const { return 0.0f; }
    virtual float GetAverageAngularSpeed() const { return 0.0f; }
    virtual Vector3f GetAverageSpeed() const { return Vector3f(0.0f, 0.0f, 0.0f); }
    virtual float GetApparentSpeed() const { return 0.0f; }
    virtual bool IsHumanMotion() const { return false; }
    virtual bool IsLooping() const { return false; }
    virtual bool IsLegacy() const { return false; }
};

void RegisterClass_Motion();
