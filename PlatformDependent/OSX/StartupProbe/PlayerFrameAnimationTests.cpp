#include "PlatformDependent/OSX/StartupProbe/ProbeAssemblies.h"
#include "Runtime/Animation/Animator.h"
#include "Runtime/Application/PlayerLoop.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Graphics/Mesh/MeshRenderer.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Shaders/ShaderImpl/FastPropertyName.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"
#include <UnitTest++/UnitTest++.h>
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

// The animator of the playground's tinted block as the player has it: the
// start-up registered the renderer's material binding, the scene manager
// loaded the block with its controller and tint clip, the player's frames
// update it and the game's scripts hide, show and rebind it.
namespace PlayerFrameAnimationTestsDetail
{
    using namespace startupprobe;

    Animator* FindTintedAnimator()
    {
        dynamic_array<Object*> animators(kMemTempAlloc);
        Object::FindObjectsOfType(Animator::kClassID, animators);
        for (Object* object : animators)
        {
            Animator* animator = static_cast<Animator*>(object);
            if (animator->GetGameObjectPtr() != nullptr &&
                std::string(animator->GetGameObjectPtr()->GetName()) == "Tinted")
                return animator;
        }
        return nullptr;
    }

    // The renderers the animator lists, and the red and green of the
    // "_Color" block of the renderer, or of the one given ("no block"
    // without one).
    std::string Seen(Animator& animator, MeshRenderer& renderer, MeshRenderer* blockOf = nullptr)
    {
        std::string seen = "listed:";
        for (int id : animator.GetAnimatedRenderers())
            seen += id == renderer.GetInstanceID() ? " the block" : " " + std::to_string(id);
        const ShaderPropertySheet* sheet = (blockOf != nullptr ? *blockOf : renderer).GetCustomProperties();
        Prismal::FastPropertyName color;
        color.Init("_Color");
        const int index = sheet != nullptr ? sheet->FindVectorPropertyIndex(color) : -1;
        if (index < 0)
            return seen + ", no block";
        const Vector4f value = sheet->GetVectorValueInsRGBSpace(index);
        char tint[64];
        std::snprintf(tint, sizeof(tint), ", tint %.2f %.2f", value.x, value.y);
        return seen + tint;
    }

    // The mesh renderer of the animator's child of that name.
    MeshRenderer* ChildRenderer(Animator& animator, const char* name)
    {
        Transform* parent = animator.GetGameObjectPtr()->GetTransformPtr();
        for (int i = 0; parent != nullptr && i < parent->GetChildrenCount(); ++i)
        {
            Norvo::GameObject& child = *parent->GetChild(i)->GetGameObjectPtr();
            if (std::string(child.GetName()) == name)
                return static_cast<MeshRenderer*>(child.QueryComponentImplementation(MeshRenderer::kClassID));
        }
        return nullptr;
    }

    struct TintedBlockFixture
    {
        TintedBlockFixture() : scripts(LoadProbeAssembly("frameScripts")), animator(FindTintedAnimator())
        {
            if (animator != nullptr)
                renderer = static_cast<MeshRenderer*>(
                    animator->GetGameObjectPtr()->QueryComponentImplementation(MeshRenderer::kClassID));
        }

        std::string Call(const char* method) { return CallStatic(scripts, "FrameProbe", "TintedBlock", method); }

        std::string AfterFrames(int count)
        {
            for (int i = 0; i < count; ++i)
                PlayerLoop(true, true, nullptr);
            return Seen(*animator, *renderer);
        }

        MonoImage* scripts;
        Animator* animator;
        MeshRenderer* renderer = nullptr;
    };

    // The probe's clones of the block, by name.
    std::vector<Animator*> CrowdAnimators()
    {
        dynamic_array<Object*> animators(kMemTempAlloc);
        Object::FindObjectsOfType(Animator::kClassID, animators);
        std::vector<Animator*> crowd;
        for (Object* object : animators)
        {
            Animator* animator = static_cast<Animator*>(object);
            if (animator->GetGameObjectPtr() != nullptr &&
                std::string(animator->GetGameObjectPtr()->GetName()).rfind("Crowd", 0) == 0)
                crowd.push_back(animator);
        }
        std::sort(crowd.begin(), crowd.end(), [](Animator* a, Animator* b) {
            return std::string(a->GetGameObjectPtr()->GetName()) < std::string(b->GetGameObjectPtr()->GetName());
        });
        return crowd;
    }

    struct TintedCrowdFixture
    {
        TintedCrowdFixture() : scripts(LoadProbeAssembly("frameScripts")) {}
        ~TintedCrowdFixture()
        {
            if (scripts != nullptr)
            {
                CallStatic(scripts, "FrameProbe", "Scenes", "Clear");
                CallStatic(scripts, "FrameProbe", "FrameLog", "Take");
            }
        }

        MonoImage* scripts;
    };
}

SUITE(PlayerFrameAnimationTests)
{
    using namespace PlayerFrameAnimationTestsDetail;

    // Binding the loaded clip lists the block's renderer once, and the
    // frames write the clip's tint into its block; hiding the block clears
    // that block and the list, showing it binds again; a script's rebinds
    // list the renderer once still.
    TEST_FIXTURE(TintedBlockFixture, MaterialAnimatedRenderer_ListedOnceTintedByTheFrames_ClearedWhenHidden)
    {
        REQUIRE CHECK(scripts != nullptr);
        REQUIRE CHECK(animator != nullptr && renderer != nullptr);
        const std::string tinted = "listed: the block, tint 0.50 0.25";
        CHECK_EQUAL(tinted, AfterFrames(1));
        REQUIRE CHECK_EQUAL("hidden", Call("Hide"));
        CHECK_EQUAL("listed:, no block", Seen(*animator, *renderer));
        REQUIRE CHECK_EQUAL("shown", Call("Show"));
        CHECK_EQUAL(tinted, AfterFrames(1));
        REQUIRE CHECK_EQUAL("rebound", Call("Rebind"));
        REQUIRE CHECK_EQUAL("rebound", Call("Rebind"));
        CHECK_EQUAL(tinted, AfterFrames(1));
    }

    // A script records the block at twice its speed: each frame after the
    // first adds the game's delta times the speed to the recording, once.
    TEST_FIXTURE(TintedBlockFixture, Recording_FramesAdvanceByTheDeltaTimesTheSpeed)
    {
        REQUIRE CHECK(scripts != nullptr);
        REQUIRE CHECK(animator != nullptr && renderer != nullptr);
        REQUIRE CHECK_EQUAL("recording", Call("RecordAtDoubleSpeed"));
        AfterFrames(3);
        CHECK_EQUAL("4.00", Call("RecordedSpanInFrames"));
        CHECK_EQUAL(int(kRecorderOffline), int(animator->GetRecorderMode()));
    }

    // The child block under the same animator has no material curves: the
    // binding leaves it off the list, and hiding the animator leaves the
    // property block a script gave it.
    TEST_FIXTURE(TintedBlockFixture, RendererWithoutMaterialCurves_IsNotListed_AndKeepsItsBlockWhenHidden)
    {
        REQUIRE CHECK(scripts != nullptr);
        REQUIRE CHECK(animator != nullptr && renderer != nullptr);
        MeshRenderer* plain = ChildRenderer(*animator, "TintedPlain");
        REQUIRE CHECK(plain != nullptr);
        CHECK_EQUAL("listed: the block, tint 0.50 0.25", AfterFrames(1));
        CHECK_EQUAL("listed: the block, no block", Seen(*animator, *renderer, plain));
        Prismal::FastPropertyName color;
        color.Init("_Color");
        plain->GetCustomPropertiesRememberToUpdateHash().SetVector(color, Vector4f(0.0f, 0.0f, 1.0f, 1.0f));
        REQUIRE CHECK_EQUAL("hidden", Call("Hide"));
        CHECK_EQUAL("listed:, no block", Seen(*animator, *renderer));
        CHECK_EQUAL("listed:, tint 0.00 0.00", Seen(*animator, *renderer, plain));
        plain->ClearCustomProperties();
        REQUIRE CHECK_EQUAL("shown", Call("Show"));
        CHECK_EQUAL("listed: the block, tint 0.50 0.25", AfterFrames(1));
    }

    // Each animator is evaluated once a frame by the director's animation
    // stages, which its move callback shows: also in the frame a script
    // set its controller again, and in the frame a script changed the
    // override's clip, which dropped the animators' data: the stage's
    // prepare walk builds each again and it plays a new graph, while the
    // stopped one's jobs stay listed until the next stage. Each clone is
    // tinted after.
    TEST_FIXTURE(TintedCrowdFixture, AnimationStages_MoveEachAnimatorOnce_AlsoWhenItsGraphIsBuiltAgain)
    {
        REQUIRE CHECK(scripts != nullptr);
        REQUIRE CHECK_EQUAL("ok", CallStatic(scripts, "FrameProbe", "Scenes", "BuildTintedCrowd"));
        for (int i = 0; i < 4; ++i)
            PlayerLoop(true, true, nullptr);
        CHECK_EQUAL("moves:4@1 moves:4@2 moves:4@3 moves:4@4", CallStatic(scripts, "FrameProbe", "FrameLog", "Take"));
        std::string tints;
        for (Animator* clone : CrowdAnimators())
        {
            MeshRenderer* renderer = static_cast<MeshRenderer*>(
                clone->GetGameObjectPtr()->QueryComponentImplementation(MeshRenderer::kClassID));
            tints += std::string(clone->GetGameObjectPtr()->GetName()) + " " + Seen(*clone, *renderer) + "; ";
        }
        std::string expected;
        for (int i = 0; i < 4; ++i)
            expected += "Crowd" + std::to_string(i) + " listed: the block, tint 0.50 0.25; ";
        CHECK_EQUAL(expected, tints);
    }
}
