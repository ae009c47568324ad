#pragma once
// Drives the legacy animation components: one list updated per frame, one
// per fixed step. Components link and unlink themselves; a pass walks a
// detached copy, so joining or leaving during a pass is safe.
#include "Runtime/Utilities/LinkedList.h"

class Animation;

class AnimationManager
{
public:
    typedef List<ListNode<Animation>> AnimationList;

    static void InitializeClass();
    static void CleanupClass();

    // Updates the fixed list inside a fixed step, else the frame list.
    void Update();
    // The same on a chosen list at a chosen time.
    void UpdateList(AnimationList& list, double time);

    AnimationList& GetFrameList() { return m_Animations; }
    AnimationList& GetFixedList() { return m_FixedAnimations; }

private:
    AnimationList m_Animations;
    AnimationList m_FixedAnimations;
};

AnimationManager* GetAnimationManager();
