#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/Animator.h"
#include "Runtime/Animation/Tests/AnimatorFixture.h"
#include "Runtime/Animation/Tests/AnimatorScriptAssemblies.h"
#include "Runtime/Animation/testing/ControllerTestAsset.h"
#include "Runtime/Bindings/InternalCallCensus.h"
#include "Runtime/Bindings/RuntimeBindingsTestSupport.h"
#include "Runtime/Director/Core/DirectorManager.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Modules/StaticModules.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"
#include "Runtime/Serialize/TransferFunctions/ProxyTransfer.h"
#include "Runtime/Serialize/TypeTree.h"
#include "Runtime/kinetra/animation/ClipMuscle.h"

#include <UnitTest++/UnitTest++.h>

#include <cmath>
#include <string>
#include <vector>

namespace MotionBindingsTestsDetail
{
TypeTreeIterator ChildNamed(const TypeTreeIterator& node, const char* name)
{
    for (TypeTreeIterator child = node.Children(); !child.IsNull(); child = child.Next())
        if (child.Name() == name)
            return child;
    return TypeTreeIterator();
}

// The animation module's calls, registered as the module manager registers
// them in the player.
struct MotionScriptFixture : animatortest::ScriptAssemblies<RegisterModuleICalls_Animation>,
                             animatortest::AnimatorFixture
{
    static std::string Describe(AnimationClip& clip)
    {
        return runtimebindingstest::ProbeOf("MotionProbe", "Describe",
                                            runtimebindingstest::Obj(Scripting::ScriptingWrapperFor(&clip)));
    }

    // The hip's x after each of nine quarter-second frames of the director's
    // animation stages, the clip in both of the trigger controller's states.
    std::vector<float> HipXOverTwoLoops(AnimationClip& clip)
    {
        walk = &clip;
        run = &clip;
        animator->SetRuntimeAnimatorController(&TriggerController());
        std::vector<float> x;
        if (!animator->IsInitialized())
            return x;
        DirectorManager& director = GetDirectorManager();
        for (int frame = 0; frame < 9; ++frame)
        {
            director.AdvanceTime(0.25f, 0.25f);
            director.ExecuteStage(kStageUpdateAnimationBegin);
            director.ExecuteStage(kStageUpdateAnimationEnd);
            x.push_back(hip->GetLocalPosition().x);
        }
        return x;
    }

    // The clip as a build of the tools stored it before loop time had a flag of
    // its own: muscle clip version 1, no "m_LoopTime". Read by field names
    // into a new clip, as the loader reads data of another layout.
    AnimationClip& ReadAsVersionOneData(AnimationClip& stored)
    {
        TypeTree tree(kMemTypeTree);
        ProxyTransfer proxy(tree, kNoTransferInstructionFlags, &stored, sizeof(AnimationClip));
        stored.VirtualRedirectTransfer(proxy);
        const TypeTreeIterator muscle = ChildNamed(tree.Root(), "m_MuscleClip");
        const TypeTreeIterator loopTime = ChildNamed(muscle, "m_LoopTime");
        tree.GetNode(muscle.GetPosition()).m_Version = 1;
        tree.GetNode(loopTime.GetPosition()).m_Name = tree.CreateString("m_UnknownFlag");

        AnimationClip* read = NewTestObject<AnimationClip>(true);
        controllertest::ReadObjectByName(*read, tree, controllertest::WriteObjectStream(stored), false);
        read->AwakeFromLoad(kAwakeLoadedFromFile);
        return *read;
    }
};
} // namespace MotionBindingsTestsDetail

SUITE(MotionBindingsTests)
{
    using namespace MotionBindingsTestsDetail;

    TEST_FIXTURE(MotionScriptFixture, EveryDeclaredCallResolves)
    {
        CHECK_EQUAL("", bindingstest::CensusProblem("NorvoEngine", "Motion", 9));
    }

    // A script reads the clip through Motion; the constant values are
    // the muscle clip's.
    TEST_FIXTURE(MotionScriptFixture, ScriptQueries_AnswerFromTheMuscleClip)
    {
        kinetra::animation::ClipMuscleConstant& muscle = *walk->GetMuscleClip();
        muscle.m_StartTime = 0.5f;
        muscle.m_StopTime = 2.0f;
        muscle.m_AverageSpeed = math::_float4(3.0f, 0.0f, 4.0f, 0.0f);
        muscle.m_LoopTime = true;
        CHECK_EQUAL("looping:True legacy:False human:False duration:1500 apparent:5000 angular:0 speed:3000,0,4000 "
                    "retargetable:False animatorMotion:False",
                    Describe(*walk));
        walk->SetLegacy(true);
        muscle.m_LoopTime = false;
        const std::string legacy = "looping:False legacy:True";
        CHECK_EQUAL(legacy, Describe(*walk).substr(0, legacy.size()));
    }

    // Older data marked a looping clip by its loop-blend flag alone: read by
    // field names, the clip still loops, as a walk cycle must.
    TEST_FIXTURE(MotionScriptFixture, OlderClipReadByFieldNames_LoopsByItsLoopBlendFlag)
    {
        struct Case
        {
            bool loopBlend;
            const char* looping;
        };
        const Case cases[] = {{true, "looping:True"}, {false, "looping:False"}};
        // The hip walks from x 1 to x 5 over the clip's second.
        AnimationClip* cycle = BuiltClip("cycle", "Hip", Vector3f(1.0f, 2.0f, 3.0f), Vector3f(5.0f, 2.0f, 3.0f));
        for (const Case& test : cases)
        {
            kinetra::animation::ClipMuscleConstant& muscle = *cycle->GetMuscleClip();
            muscle.m_LoopTime = false;
            muscle.m_LoopBlend = test.loopBlend;
            AnimationClip& read = ReadAsVersionOneData(*cycle);
            REQUIRE CHECK(read.GetMuscleClip() != nullptr);
            CHECK_EQUAL(test.loopBlend, read.GetMuscleClip()->m_LoopBlend);
            CHECK_EQUAL(test.looping, Describe(read).substr(0, std::string(test.looping).size()));

            // Played by the animator over two loops, a quarter second a frame:
            // a looping clip (its pose blended into a loop) is where it was at
            // 0.25 s again at 1.25 s and 2.25 s, one that does not loop stays at its end.
            const std::vector<float> x = HipXOverTwoLoops(read);
            REQUIRE CHECK_EQUAL(9u, x.size());
            CHECK(std::fabs(x[2] - x[0]) > 0.1f);
            if (test.loopBlend)
            {
                CHECK_CLOSE(x[0], x[4], 1e-3f);
                CHECK_CLOSE(x[0], x[8], 1e-3f);
            }
            else
            {
                CHECK_CLOSE(5.0f, x[4], 1e-3f);
                CHECK_CLOSE(5.0f, x[8], 1e-3f);
            }
        }
    }
}
