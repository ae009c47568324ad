#include "Runtime/Misc/UserAuthorizationManager.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Utilities/LogAssert.h"

namespace
{
    const ClassIDType kScriptComponentClassID = 114;
    const int kDialogHideFlags = 1;

    Norvo::GameObject* FindGameObject(int instanceID)
    {
        if (instanceID == 0)
            return nullptr;
        Object* object = Object::IDToPointer(instanceID);
        if (object == nullptr || !object->IsDerivedFrom(Norvo::GameObject::kClassID))
            return nullptr;
        return static_cast<Norvo::GameObject*>(object);
    }
}

UserAuthorizationManager gUserAuthorizationManager;

UserAuthorizationManager& GetUserAuthorizationManager()
{
    return gUserAuthorizationManager;
}

bool UserAuthorizationManagerOperation::IsDone()
{
    return GetUserAuthorizationManager().GetRequestedModes() == 0;
}

AsyncOperation* UserAuthorizationManager::RequestUserAuthorization(unsigned mode)
{
    if (m_PendingOperation != nullptr)
    {
        ErrorString("A RequestUserAuthorization is already pending.");
        return new UserAuthorizationManagerErrorOperation();
    }
    if (HasUserAuthorization(mode))
        return new UserAuthorizationManagerErrorOperation();

    m_RequestedModes = mode;
    m_PendingOperation = new UserAuthorizationManagerOperation();
    m_PendingOperation->Retain();
    return m_PendingOperation;
}

void UserAuthorizationManager::ReplyToUserAuthorizationRequest(bool granted, bool /*remember*/)
{
    if (granted)
        m_AuthorizedModes |= m_RequestedModes;
    m_RequestedModes = 0;
    if (m_PendingOperation != nullptr)
    {
        // Forgotten before the coroutine resumes, so it may ask again at once.
        AsyncOperation* operation = m_PendingOperation;
        m_PendingOperation = nullptr;
        operation->InvokeCoroutine();
        operation->Release();
    }
}

void UserAuthorizationManager::Reset()
{
    m_AuthorizedModes = kGrantedAtStart;
    m_RequestedModes = 0;
    if (m_PendingOperation != nullptr)
    {
        m_PendingOperation->Release();
        m_PendingOperation = nullptr;
    }
}

Norvo::Component* UserAuthorizationManager::GetAuthorizationDialog()
{
    Norvo::GameObject* dialog = FindGameObject(m_DialogInstanceID);
    if (m_RequestedModes == 0)
    {
        if (dialog != nullptr)
            DestroyObjectHighLevel(dialog, true);
        m_DialogInstanceID = 0;
        return nullptr;
    }

    if (dialog == nullptr)
    {
        dialog = &CreateGameObject("", "Transform", "UserAuthorizationDialog", nullptr);
        m_DialogInstanceID = dialog->GetInstanceID();
        dialog->SetHideFlags(kDialogHideFlags);
    }
    return dialog->QueryComponentExactTypeImplementation(kScriptComponentClassID);
}
