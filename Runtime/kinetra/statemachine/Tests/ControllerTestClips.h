#pragma once
// Clip assets for controller suites: each gets a run-time constant with a
// number of constant curves and a length, or none at all.
#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Testing/TestFixtures/TestFixtureBase.h"
#include "Runtime/kinetra/animation/Clip.h"
#include "Runtime/kinetra/animation/ClipMuscle.h"
#include "Runtime/kinetra/memory/KinetraAllocator.h"

#include <vector>

struct ControllerClipFixture : TestFixtureBase
{
    kinetra::memory::KinetraAllocator clipAlloc{kMemAnimation};
    std::vector<std::pair<AnimationClip*, kinetra::animation::Clip*>> made;

    // curveCount < 0: a clip asset without a run-time constant.
    AnimationClip* MakeClip(int curveCount, float length)
    {
        AnimationClip* clip = NewTestObject<AnimationClip>(true);
        kinetra::animation::Clip* curves = nullptr;
        if (curveCount >= 0)
        {
            kinetra::animation::ClipMuscleConstant& muscle = clip->EnsureMuscleClip();
            curves = kinetra::animation::CreateClipSimple(0, clipAlloc);
            kinetra::animation::CreateConstantClip(curves->m_ConstantClip, std::uint32_t(curveCount), clipAlloc);
            muscle.m_Clip = curves;
            muscle.m_StartTime = 0.0f;
            muscle.m_StopTime = length;
            clip->SetMuscleClipSize(1);
        }
        made.emplace_back(clip, curves);
        return clip;
    }

    ~ControllerClipFixture()
    {
        for (auto& [clip, curves] : made)
        {
            if (curves == nullptr)
                continue;
            clip->GetMuscleClip()->m_Clip = nullptr;
            kinetra::animation::DestroyClip(curves, clipAlloc);
        }
    }
};
