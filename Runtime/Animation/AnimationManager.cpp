/*
 * Owns the single manager of the legacy animation components and hooks it into the player loop.
 * Both loop callbacks lead to the same function, and the manager itself picks the fixed or the
 * frame list by asking the time manager which kind of step is running. InitializeClass may be
 * repeated without replacing the manager; CleanupClass unhooks the callbacks again.
 */
#include "Runtime/Animation/AnimationManager.h"
#include "Runtime/Animation/Animation.h"
#include "Runtime/Animation/AnimationStateNetworkProvider.h"
#include "Runtime/Core/Callbacks/PlayerLoopCallbacks.h"
#include "Runtime/Input/TimeManager.h"

namespace
{
AnimationManager* gAnimationManager = nullptr;

void LegacyAnimationManagerUpdate()
{
    if (gAnimationManager != nullptr)
        gAnimationManager->Update();
}
} // namespace

AnimationManager* GetAnimationManager()
{
    return gAnimationManager;
}

void AnimationManager::InitializeClass()
{
    if (gAnimationManager == nullptr)
        gAnimationManager = new AnimationManager();
    gPlayerLoopCallbacks.LegacyFixedAnimationUpdate = &LegacyAnimationManagerUpdate;
    gPlayerLoopCallbacks.LegacyAnimationUpdate = &LegacyAnimationManagerUpdate;
    InitializeAnimationStateNetworkProvider();
    RegisterStateMachineBehaviourValidators();
}

void AnimationManager::CleanupClass()
{
    if (gAnimationManager != nullptr)
    {
        // The lists are emptied first so that components' nodes are not left linked to a deleted
        // manager.
        gAnimationManager->m_Animations.clear();
        gAnimationManager->m_FixedAnimations.clear();
        delete gAnimationManager;
        gAnimationManager = nullptr;
    }
    gPlayerLoopCallbacks.LegacyFixedAnimationUpdate = nullptr;
    gPlayerLoopCallbacks.LegacyAnimationUpdate = nullptr;
    CleanupAnimationStateNetworkProvider();
}

void AnimationManager::Update()
{
    TimeManager* timeManager = GetTimeManagerPtr();
    // Without a time manager the frame list is updated at time 0.
    const double time = timeManager != nullptr ? timeManager->GetCurTime() : 0.0;
    const bool fixed = timeManager != nullptr && timeManager->IsUsingFixedTimeStep();
    UpdateList(fixed ? m_FixedAnimations : m_Animations, time);
}

void AnimationManager::UpdateList(AnimationList& list, double time)
{
    AnimationList pass;
    pass.swap(list);
    while (!pass.empty())
    {
        ListNode<Animation>& node = *pass.begin();
        // The node goes back to its list before its update, so the component may unlink itself
        // there. With A and B, the pass holds both and the list is empty; a component joining
        // during A's update lands in the list and waits for the next pass.
        node.RemoveFromList();
        list.push_back(node);
        node->UpdateAnimation(time);
    }
}
