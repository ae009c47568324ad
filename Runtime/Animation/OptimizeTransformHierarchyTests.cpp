/*
 * Exercises optimising a character's transform hierarchy, undoing that, and stripping transforms
 * that nothing needs. Each test builds its own character with MakeCharacter, runs the operation on
 * its root and then checks child counts, paths, positions, the renderers' bones or the animator's
 * flag. Optimising leaves the renderers and any exposed transforms, found by bare name under the
 * root; deoptimising brings back the full paths. The deoptimise tests always optimise first, since
 * that state is what they undo.
 */
#include "Runtime/Animation/AnimatorUtility.h"
#include "Runtime/Animation/CharacterTestFixture.h"

#include <algorithm>
#include <string>
#include <vector>

namespace
{
bool Found(Transform& root, const char* path)
{
    return FindRelativeTransformWithPath(root, path, false) != nullptr;
}

// A missing transform yields a position far from every expected one, so the comparison fails
// instead of a null pointer being read.
Vector3f PositionAt(Transform& root, const char* path)
{
    Transform* transform = FindRelativeTransformWithPath(root, path, false);
    return transform != nullptr ? transform->GetPosition() : Vector3f(-1000.0f, -1000.0f, -1000.0f);
}

// The root must carry an Animator, because the result is dereferenced without a test.
Animator& AnimatorOf(Norvo::GameObject& root)
{
    return *static_cast<Animator*>(root.QueryComponentImplementation(Animator::kClassID));
}

// The search asks for the class ID of SkinnedMeshRenderer, which is what makes the downcast valid.
std::vector<SkinnedMeshRenderer*> SkinnedRenderers(Norvo::GameObject& root)
{
    dynamic_array<Norvo::Component*> found(kMemTempAlloc);
    GetComponentsInChildren(root, true, SkinnedMeshRenderer::kClassID, found);
    std::vector<SkinnedMeshRenderer*> renderers;
    for (Norvo::Component* component : found)
        renderers.push_back(static_cast<SkinnedMeshRenderer*>(component));
    return renderers;
}

// Each bone adds its name and a comma. One that does not resolve adds just the comma, so the text
// still shows that a slot was there.
std::string JoinedBoneNames(const SkinnedMeshRenderer& renderer)
{
    std::string names;
    for (const PPtr<Transform>& bone : renderer.GetBones())
    {
        Transform* transform = bone;
        names += transform != nullptr ? transform->GetName() : "";
        names += ",";
    }
    return names;
}
} // namespace

SUITE(OptimizeTransformHierarchy)
{
    TEST_FIXTURE(CharacterTestFixture, OptimizeTransformHierarchy_Remove_All_GameObjects_With_Transform_Only)
    {
        MakeCharacter();
        // Null and 0 mean that no transform is exposed.
        OptimizeTransformHierarchy(*m_Root, nullptr, 0);
        Transform& rootTr = *m_Root->GetTransformPtr();
        // The two mesh renderers and two skinned mesh renderers remain; the bones, which carry
        // nothing but a transform, are gone.
        CHECK_EQUAL(4, GetAllChildrenCount(rootTr));
        CHECK(Found(rootTr, "mr1"));
        CHECK(Found(rootTr, "mr2"));
        CHECK(Found(rootTr, "smr1"));
        CHECK(Found(rootTr, "smr2"));
    }

    TEST_FIXTURE(CharacterTestFixture, OptimizeTransformHierarchy_Expose_Certain_Transforms)
    {
        const NorvoStr paths[2] = {NorvoStr("b1/b1_1/b1_1_1"), NorvoStr("b2/b2_1")};
        MakeCharacter(paths, 2);
        OptimizeTransformHierarchy(*m_Root, paths, 2);
        Transform& rootTr = *m_Root->GetTransformPtr();
        // The four renderers plus the two exposed bones. Their parents b1, b1_1 and b2 are not
        // kept along with them, so each exposed bone is looked up by its last name alone.
        CHECK_EQUAL(6, GetAllChildrenCount(rootTr));
        const char* expected[] = {"mr1", "mr2", "smr1", "smr2", "b1_1_1", "b2_1"};
        for (const char* path : expected)
            CHECK(Found(rootTr, path));
    }

    TEST_FIXTURE(CharacterTestFixture, OptimizeTransformHierarchy_Flattened_Transforms_Have_Correct_TRS)
    {
        const NorvoStr paths[1] = {NorvoStr("b1/b1_1/b1_1_1")};
        MakeCharacter(paths, 1);
        OptimizeTransformHierarchy(*m_Root, paths, 1);
        Transform& rootTr = *m_Root->GetTransformPtr();
        CHECK(CompareApproximately(PositionAt(rootTr, "mr1"), Vector3f(3, 1.5f, 0), Vector3f::epsilon));
        // The same point that the deoptimise test expects for this bone at its full path, so
        // losing its parents must not move it.
        CHECK(CompareApproximately(PositionAt(rootTr, "b1_1_1"), Vector3f(3, 1, 0), Vector3f::epsilon));
    }

    TEST_FIXTURE(CharacterTestFixture, OptimizeTransformHierarchy_Set_Animator_HasTransformHierarchy_False)
    {
        MakeCharacter();
        OptimizeTransformHierarchy(*m_Root, nullptr, 0);
        CHECK(!AnimatorOf(*m_Root).GetHasTransformHierarchy());
    }

    TEST_FIXTURE(CharacterTestFixture, OptimizeTransformHierarchy_Set_Bones_And_RootBone_of_SkinnedMeshRenderers)
    {
        MakeCharacter();
        OptimizeTransformHierarchy(*m_Root, nullptr, 0);
        const std::vector<SkinnedMeshRenderer*> renderers = SkinnedRenderers(*m_Root);
        CHECK_EQUAL(2u, renderers.size());
        for (SkinnedMeshRenderer* renderer : renderers)
        {
            // The ID is tested, not the resolved pointer, because a reference to a destroyed
            // transform could also resolve to null. Zero shows that the reference itself was
            // cleared.
            CHECK(renderer->GetRootBone().GetInstanceID() == 0);
            CHECK_EQUAL(0u, renderer->GetBones().size());
        }
    }

    TEST_FIXTURE(CharacterTestFixture, DeoptimizeTransformHierarchy_Restore_Unstripped_Hierarchy)
    {
        MakeCharacter();
        OptimizeTransformHierarchy(*m_Root, nullptr, 0);
        DeoptimizeTransformHierarchy(*m_Root);
        Transform& rootTr = *m_Root->GetTransformPtr();
        // Every entry has to be found at its original full path, which proves the parents were
        // rebuilt too and not just the names.
        for (const CharacterEntry& entry : BONE_ARRAY)
            CHECK(Found(rootTr, entry.path));
        for (const CharacterEntry& entry : MESH_RENDERER_ARRAY)
            CHECK(Found(rootTr, entry.path));
        for (const CharacterEntry& entry : SKINNED_MESH_RENDERER_ARRAY)
            CHECK(Found(rootTr, entry.path));
    }

    TEST_FIXTURE(CharacterTestFixture, DeoptimizeTransformHierarchy_Set_Bones_And_RootBone_of_SkinnedMeshRenderers)
    {
        MakeCharacter();
        OptimizeTransformHierarchy(*m_Root, nullptr, 0);
        DeoptimizeTransformHierarchy(*m_Root);
        const std::vector<SkinnedMeshRenderer*> renderers = SkinnedRenderers(*m_Root);
        CHECK_EQUAL(2u, renderers.size());
        for (SkinnedMeshRenderer* renderer : renderers)
        {
            // One string per renderer, so the names can be looked up without relying on the order
            // of the bones.
            const std::string names = JoinedBoneNames(*renderer);
            Transform* rootBone = renderer->GetRootBone();
            // The two renderers are told apart by name because their skinning differs: smr1 has a
            // root bone and six bones, smr2 three bones.
            if (std::string(renderer->GetName()) == "smr1")
            {
                CHECK(rootBone != nullptr && std::string(rootBone->GetName()) == "b1");
                CHECK_EQUAL(6u, renderer->GetBones().size());
                for (const char* name : {"b1", "b1_1", "b1_1_1", "b1_2", "b1_2_1", "b1_2_2"})
                    CHECK(names.find(name) != std::string::npos);
            }
            else
            {
                // For smr2 no root bone is the right restored state, not a failed lookup.
                CHECK(rootBone == nullptr);
                CHECK_EQUAL(3u, renderer->GetBones().size());
                for (const char* name : {"b2_1_1", "b2_1_2", "b2_1_2_1"})
                    CHECK(names.find(name) != std::string::npos);
            }
        }
    }

    TEST_FIXTURE(CharacterTestFixture, DeoptimizeTransformHierarchy_Restore_Transforms_With_Correct_TRS)
    {
        MakeCharacter();
        OptimizeTransformHierarchy(*m_Root, nullptr, 0);
        DeoptimizeTransformHierarchy(*m_Root);
        Transform& rootTr = *m_Root->GetTransformPtr();
        // Optimising leaves only the four renderers, so tobeStrip1 has been destroyed by then. Its
        // position must be recreated from data that outlives the transform.
        CHECK(CompareApproximately(PositionAt(rootTr, "b1/b1_2/b1_2_1/tobeStrip1"), Vector3f(5, 5, 5), Vector3f::epsilon));
        CHECK(CompareApproximately(PositionAt(rootTr, "b1/b1_1/b1_1_1"), Vector3f(3, 1, 0), Vector3f::epsilon));
        // The two renderers below stayed alive but were moved under the root, so putting them back
        // under their bones must give these positions again.
        CHECK(CompareApproximately(PositionAt(rootTr, "b1/b1_2/b1_2_1/mr2"), Vector3f(2, 2.5f, 0), Vector3f::epsilon));
        CHECK(CompareApproximately(PositionAt(rootTr, "b2/b2_1/smr2"), Vector3f(9, 9, 9), Vector3f::epsilon));
    }

    TEST_FIXTURE(CharacterTestFixture, DeoptimizeTransformHierarchy_Set_Animator_HasTransformHierarchy_True)
    {
        MakeCharacter();
        OptimizeTransformHierarchy(*m_Root, nullptr, 0);
        DeoptimizeTransformHierarchy(*m_Root);
        CHECK(AnimatorOf(*m_Root).GetHasTransformHierarchy());
    }

    TEST_FIXTURE(CharacterTestFixture, RemoveUnnecessaryTransforms_Keep_Skeleton)
    {
        MakeCharacter();
        // No human description and no exposed paths; the last argument asks for the skeleton to be
        // kept.
        RemoveUnnecessaryTransforms(*m_Root, nullptr, nullptr, 0, true);
        CHECK_EQUAL(15, GetAllChildrenCount(*m_Root->GetTransformPtr()));
    }

    TEST_FIXTURE(CharacterTestFixture, RemoveUnnecessaryTransforms_Not_Keep_Skeleton)
    {
        MakeCharacter();
        RemoveUnnecessaryTransforms(*m_Root, nullptr, nullptr, 0, false);
        // Four fewer than with the skeleton kept. The next two tests build on this 11.
        CHECK_EQUAL(11, GetAllChildrenCount(*m_Root->GetTransformPtr()));
    }

    TEST_FIXTURE(CharacterTestFixture, RemoveUnnecessaryTransforms_Consider_HumanDescription)
    {
        MakeCharacter();
        HumanDescription description;
        HumanBone bone;
        // The description names a bone by its bare name, whereas exposed transforms are given as
        // paths.
        bone.m_BoneName = "b1_2_2";
        description.m_Human.push_back(bone);
        RemoveUnnecessaryTransforms(*m_Root, &description, nullptr, 0, false);
        // The 11 from before plus b1_2_2, which nothing else protects from being stripped.
        CHECK_EQUAL(12, GetAllChildrenCount(*m_Root->GetTransformPtr()));
    }

    TEST_FIXTURE(CharacterTestFixture, RemoveUnnecessaryTransforms_Expose_Certain_Transforms)
    {
        MakeCharacter();
        const NorvoStr paths[2] = {NorvoStr("b1/b1_2/b1_2_2"), NorvoStr("b2/b2_1/b2_1_2")};
        RemoveUnnecessaryTransforms(*m_Root, nullptr, paths, 2, false);
        // 11 plus the two exposed bones; their parents add nothing to the count.
        CHECK_EQUAL(13, GetAllChildrenCount(*m_Root->GetTransformPtr()));
    }

    TEST_FIXTURE(CharacterTestFixture, GetUsefulTransformPaths)
    {
        MakeCharacter();
        Transform& rootTr = *m_Root->GetTransformPtr();
        std::vector<NorvoStr> outPaths;
        // The root is passed twice, and the paths that come back are relative to it, as in the
        // entry tables.
        GetUsefulTransformPaths(rootTr, rootTr, outPaths);
        // Only the four renderers count as useful; a bare bone does not. With the size fixed at
        // four, finding each renderer below leaves no room for anything else, and their order does
        // not matter.
        CHECK_EQUAL(4u, outPaths.size());
        for (const CharacterEntry& entry : MESH_RENDERER_ARRAY)
            CHECK(std::find(outPaths.begin(), outPaths.end(), NorvoStr(entry.path)) != outPaths.end());
        for (const CharacterEntry& entry : SKINNED_MESH_RENDERER_ARRAY)
            CHECK(std::find(outPaths.begin(), outPaths.end(), NorvoStr(entry.path)) != outPaths.end());
    }
}
