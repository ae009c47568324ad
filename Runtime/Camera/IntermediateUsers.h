#pragma once
// The one-frame renderers that draw an asset: told when its bounds change or
// when it goes away. A plain intrusive list until the culling code keeps its
// own records.
#include "Runtime/Utilities/LinkedList.h"

enum IntermediateUserNotification
{
    kIntermediateAssetDeleted = 0,
    kIntermediateAssetBoundsChanged = 1,
};

class IntermediateUser : public ListElement
{
public:
    virtual ~IntermediateUser() = default;
    virtual void OnIntermediateAssetNotify(IntermediateUserNotification kind) = 0;
};

class IntermediateUsers
{
public:
    void Add(IntermediateUser& user) { m_Users.push_back(user); }
    bool IsEmpty() const { return m_Users.empty(); }

    // Reads the next user before each call, so a user may leave meanwhile.
    void Notify(IntermediateUserNotification kind)
    {
        for (ListIterator<IntermediateUser> it = m_Users.begin(); it != m_Users.end();)
        {
            IntermediateUser& user = *it;
            ++it;
            user.OnIntermediateAssetNotify(kind);
        }
    }
    void Clear() { m_Users.clear(); }

private:
    List<IntermediateUser> m_Users;
};
