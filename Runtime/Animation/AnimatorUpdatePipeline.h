#pragma once
// The per-frame update of every playing animator, in two batched passes the
// director calls per stage: evaluation, events, behaviours and root motion;
// then retargeting, the per-layer IK callbacks, IK and write-back. Heavy
// steps run as one job per animator; whatever may call scripts or touch the
// scene runs on the main thread between the job groups.
#include "Runtime/Core/Hook.h"
#include "Runtime/Director/Core/DirectorTypes.h"

struct Job;

class Animator;

class AnimatorUpdatePipeline
{
public:
    static void FirstPass(const DirectorJobArray& jobs);
    static void SecondPass(const DirectorJobArray& jobs);
    static void UpdateAvatars(const DirectorJobArray& jobs, bool firstPass, bool secondPass, bool manual);
    // The batch's one frame delta, from the first job's controller; 0 without jobs.
    static float FrameDelta(const DirectorJobArray& jobs);
    // A script's manual update: also runs a disabled animator and advances its state machines.
    static void UpdateWithDelta(Animator& animator, float delta);

    // Runs one group of per-animator jobs and returns once all are done.
    // gJobGroupRunnerHook.
    typedef void (*JobGroupRunner)(const Job* jobs, int count);

    // The steps of one animator; the jobs call the first four.
    static void ProcessAnimationsStep(Animator& animator);
    static void RetargetStep(Animator& animator);
    static void IKStep(Animator& animator);
    static void WriteStep(Animator& animator);
    static void FireAnimationEvents(Animator& animator);
    static void ApplyOnAnimatorIK(Animator& animator, int layer);
    // Whether some initialised controller playable of the animator has an IK pass on the layer.
    static bool NeedsIKOnLayer(Animator& animator, int layer);
};

// Null (the default) runs the groups on our job system; another scheduler may
// be put in to measure ours against it on the very same passes.
extern HookSlot<AnimatorUpdatePipeline::JobGroupRunner> gJobGroupRunnerHook;
