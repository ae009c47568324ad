#pragma once
// The abstract base of everything an animation state can play. Its user list
// tells the objects that depend on a motion (animators, controllers) that it
// changed or is going away.
#include "Runtime/BaseClasses/NamedObject.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Misc/UserList.h"

class Motion : public NamedObject
{
    DECLARE_OBJECT_CLASS(Motion, NamedObject, 207)
    DECLARE_OBJECT_SERIALIZE()
public:
    Motion(MemLabelId label, ObjectCreationMode mode) : NamedObject(label, mode), m_UserList(this) {}
    ~Motion() override;

    // Unlinks every user.
    void MainThreadCleanup() override;

    virtual float GetAverageDuration() const = 0;
    virtual float GetAverageAngularSpeed() const = 0;
    virtual Vector3f GetAverageSpeed() const = 0;
    virtual float GetApparentSpeed() const = 0;
    virtual bool IsHumanMotion() const = 0;
    virtual bool IsLooping() const = 0;
    virtual bool IsLegacy() const = 0;

    UserList& GetUserList() { return m_UserList; }

protected:
    UserList m_UserList;
};

void RegisterClass_Motion();
