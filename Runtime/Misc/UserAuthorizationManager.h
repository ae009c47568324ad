#pragma once
// Which kinds of capture-device access the user has granted, and the one
// request at a time that scripts can wait for. While a request is pending the
// immediate-mode GUI hands its events to the dialog object first.
// Main thread only.
#include "Runtime/Misc/AsyncOperation.h"

namespace Norvo
{
    class Component;
}

class UserAuthorizationManager
{
public:
    // Both kinds granted: 2 is microphone access, 1 the other capture kind.
    enum : unsigned
    {
        kGrantedAtStart = 3
    };

    // The caller owns the first reference of the returned operation. It is
    // done at once when the request is refused or needs no asking.
    AsyncOperation* RequestUserAuthorization(unsigned mode);
    // remember is not used.
    void ReplyToUserAuthorizationRequest(bool granted, bool remember);
    void Reset();

    // Called for every GUI event: the dialog's script component while a
    // request is pending (made on first call), otherwise null and the dialog
    // object destroyed.
    Norvo::Component* GetAuthorizationDialog();

    bool HasUserAuthorization(unsigned mode) const { return (m_AuthorizedModes & mode) == mode; }
    unsigned GetAuthorizedModes() const { return m_AuthorizedModes; }
    // Tests only: the granted set as it would be after the user answered.
    void SetAuthorizedModesForTests(unsigned modes) { m_AuthorizedModes = modes; }
    unsigned GetRequestedModes() const { return m_RequestedModes; }
    int GetDialogInstanceID() const { return m_DialogInstanceID; }

private:
    unsigned m_AuthorizedModes = kGrantedAtStart;
    unsigned m_RequestedModes = 0;
    AsyncOperation* m_PendingOperation = nullptr;
    int m_DialogInstanceID = 0;
};

// Done once no request is pending.
class UserAuthorizationManagerOperation : public AsyncOperation
{
public:
    bool IsDone() override;
    float GetProgress() override { return 0.0f; }
};

// Always done: a refused or already granted request.
class UserAuthorizationManagerErrorOperation : public AsyncOperation
{
public:
    bool IsDone() override { return true; }
    float GetProgress() override { return 0.0f; }
};

extern UserAuthorizationManager gUserAuthorizationManager;
UserAuthorizationManager& GetUserAuthorizationManager();
