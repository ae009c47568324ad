/*
 * Builds a fixed character in the scene so that tests can check what optimising its hierarchy does
 * to bones, renderers and avatar. The three tables drive the construction: each entry becomes a
 * game object placed by its path, and the object's name later decides which skin its transform
 * joins. MakeCharacter is the entry point and runs in a strict order: root, children and
 * renderers, then the avatar, then the Animator that takes it. The avatar is built from the live
 * hierarchy, so objects added afterwards are not in it. The fixture owns the root and the avatar
 * and destroys both when the test ends.
 */
#pragma once
// The small character of the hierarchy-optimisation suite: 14 bones (three
// of them "tobeStrip" leaves nothing needs), two mesh renderers and two
// skinned mesh renderers below a root with an Animator, and a generic avatar
// built over the whole hierarchy with its local poses as the default pose.
#include "Runtime/Animation/Animator.h"
#include "Runtime/Animation/Avatar.h"
#include "Runtime/Animation/AvatarBuilder.h"
#include "Runtime/Animation/HumanDescription.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/Mesh/SkinnedMeshRenderer.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Graphics/TransformPaths.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Testing/TestFixtures/TestFixtureBase.h"
#include "Runtime/Utilities/PathNameUtility.h"
#include "Runtime/kinetra/generic/Crc32.h"

#include <UnitTest++/UnitTest++.h>

#include <string>

// One object of the character. The last component of path is the object's name and the part before
// it is the parent's path below the root; position is in world space.
struct CharacterEntry
{
    const char* path;
    Vector3f position;
    Vector3f rotation;
    Vector3f scale;
};

// A parent must stand before its children, because attaching an entry looks its parent up in the
// hierarchy made so far: "b1/b1_2/b1_2_1/tobeStrip1" needs "b1/b1_2/b1_2_1" to exist. The order
// also fixes the order of the bones in each skin.
const CharacterEntry BONE_ARRAY[] = {
    {"b1", Vector3f(1, 1, 0), Vector3f(0, 0, 0), Vector3f(1, 1, 1)},
    {"b1/b1_1", Vector3f(2, 1, 0), Vector3f(0, 0, 0), Vector3f(1, 1, 1)},
    {"b1/b1_1/b1_1_1", Vector3f(3, 1, 0), Vector3f(0, 0, 0), Vector3f(1, 1, 1)},
    {"b1/b1_2", Vector3f(1, 2, 0), Vector3f(0, 0, 0), Vector3f(1, 1, 1)},
    {"b1/b1_2/b1_2_1", Vector3f(2, 2, 0), Vector3f(0, 0, 0), Vector3f(1, 1, 1)},
    {"b1/b1_2/b1_2_1/tobeStrip1", Vector3f(5, 5, 5), Vector3f(0, 0, 0), Vector3f(1, 1, 1)},
    {"b1/b1_2/b1_2_2", Vector3f(1, 3, 0), Vector3f(0, 0, 0), Vector3f(1, 1, 1)},
    {"b2", Vector3f(4, 1, 0), Vector3f(0, 0, 0), Vector3f(1, 1, 1)},
    {"b2/b2_1", Vector3f(5, 1, 0), Vector3f(0, 0, 0), Vector3f(1, 1, 1)},
    {"b2/b2_1/b2_1_1", Vector3f(6, 1, 0), Vector3f(0, 0, 0), Vector3f(1, 1, 1)},
    {"b2/b2_1/b2_1_2", Vector3f(5, 2, 0), Vector3f(0, 0, 0), Vector3f(1, 1, 1)},
    {"b2/b2_1/b2_1_2/b2_1_2_1", Vector3f(6, 2, 0), Vector3f(0, 0, 0), Vector3f(1, 1, 1)},
    {"b2/b2_1/b2_1_2/b2_1_2_1/tobeStrip3", Vector3f(6, 6, 6), Vector3f(0, 0, 0), Vector3f(1, 1, 1)},
    {"tobeStrip2", Vector3f(7, 7, 7), Vector3f(0, 0, 0), Vector3f(1, 1, 1)},
};

// These hang below bones, so they are attached after BONE_ARRAY. Each sits half a unit above its
// parent bone: mr1 at y 1.5 over b1_1_1 at y 1.
const CharacterEntry MESH_RENDERER_ARRAY[] = {
    {"b1/b1_1/b1_1_1/mr1", Vector3f(3, 1.5f, 0), Vector3f(0, 0, 0), Vector3f(1, 1, 1)},
    {"b1/b1_2/b1_2_1/mr2", Vector3f(2, 2.5f, 0), Vector3f(0, 0, 0), Vector3f(1, 1, 1)},
};

// The index matters: entry 0 is skinned to the b1 bones and gets a root bone, entry 1 is skinned
// to the bones below b2_1 and gets none.
const CharacterEntry SKINNED_MESH_RENDERER_ARRAY[] = {
    {"smr1", Vector3f(8, 8, 8), Vector3f(0, 0, 0), Vector3f(1, 1, 1)},
    {"b2/b2_1/smr2", Vector3f(9, 9, 9), Vector3f(0, 0, 0), Vector3f(1, 1, 1)},
};

// A generic avatar over the whole hierarchy below root, its local poses as
// the default pose; awake.
inline void BuildGenericAvatarOver(Avatar& avatar, const Norvo::GameObject& root)
{
    avatar.Reset();
    AvatarBuilder::Options options;
    options.avatarType = kGeneric;
    options.readTransform = true;
    options.useMask = false;
    const NorvoStr error = AvatarBuilder::BuildAvatar(avatar, root, true, HumanDescription(), options);
    // A failed check is recorded but does not leave the function, so the avatar is awakened even
    // after a build error.
    CHECK_EQUAL("", error.c_str());
    avatar.AwakeFromLoad(AwakeFromLoadMode(0));
}

// Both pointers stay null until MakeCharacter runs. Call it once per fixture, since it assigns
// them anew without destroying what they held.
struct CharacterTestFixture : TestFixtureBase
{
    // The null tests cover a test that never made a character. The root goes first because its
    // Animator was given the avatar.
    ~CharacterTestFixture() override
    {
        if (m_Root != nullptr)
        {
            DestroyObjectHighLevel(m_Root);
            m_Root = nullptr;
        }
        if (m_Avatar != nullptr)
        {
            DestroyObjectHighLevel(m_Avatar);
            m_Avatar = nullptr;
        }
    }

    void MakeCharacter(const NorvoStr* exposedPaths = nullptr, unsigned long exposedCount = 0)
    {
        // The closing nullptr ends the variable list of component names.
        m_Root = &CreateGameObjectWithHideFlags("root", true, 0, "Transform", "Animator", nullptr);
        AttachGameObjects(*m_Root->GetTransformPtr());
        CreateAvatars(exposedPaths, exposedCount);
        Animator* animator = static_cast<Animator*>(m_Root->QueryComponentImplementation(Animator::kClassID));
        animator->SetAvatar(m_Avatar);
        // Awakened only after SetAvatar, so that the Animator starts with its avatar already in
        // place.
        animator->AwakeFromLoad(AwakeFromLoadMode(0));
    }

    // Works in passes: first every object is created and bones are collected by name, then the
    // renderers are added by looking their holders up again by path.
    void AttachGameObjects(Transform& rootTransform)
    {
        SkinnedMeshRenderer::BoneArray bones[2] = {SkinnedMeshRenderer::BoneArray(kMemTempAlloc), SkinnedMeshRenderer::BoneArray(kMemTempAlloc)};
        auto attach = [&](const CharacterEntry& entry) {
            const std::string path(entry.path);
            // "b1/b1_2/b1_2_1" splits into the parent path "b1/b1_2" and the name "b1_2_1".
            Transform* parent = FindRelativeTransformWithPath(rootTransform, DeleteLastPathNameComponent(path).c_str(), false);
            CHECK(parent != nullptr);
            const std::string name = GetLastPathNameComponent(path);
            Transform& transform = *CreateGameObjectWithHideFlags(name, true, 0, "Transform", nullptr).GetTransformPtr();
            // The world position is set before parenting and kept by kWorldPositionStays, so the
            // tables need no local values: b1_1 at (2, 1, 0) below b1 at (1, 1, 0) ends up with
            // the local position (1, 0, 0).
            transform.SetPosition(entry.position);
            transform.SetParent(parent, kWorldPositionStays);
            // The prefix "b1" collects six bones, b1 itself included; "b2_1_" collects b2_1_1,
            // b2_1_2 and b2_1_2_1. The names b2, b2_1 and tobeStrip match neither, so no skin
            // refers to them.
            if (name.compare(0, 2, "b1") == 0)
                bones[0].push_back(PPtr<Transform>(&transform));
            else if (name.compare(0, 5, "b2_1_") == 0)
                bones[1].push_back(PPtr<Transform>(&transform));
        };
        for (const CharacterEntry& entry : BONE_ARRAY)
            attach(entry);
        for (const CharacterEntry& entry : MESH_RENDERER_ARRAY)
            attach(entry);
        for (const CharacterEntry& entry : SKINNED_MESH_RENDERER_ARRAY)
            attach(entry);
        for (const CharacterEntry& entry : MESH_RENDERER_ARRAY)
            AddComponent(*FindRelativeTransformWithPath(rootTransform, entry.path, false)->GetGameObjectPtr(), "MeshRenderer", nullptr);
        for (int i = 0; i < 2; ++i)
        {
            Norvo::GameObject& holder = *FindRelativeTransformWithPath(rootTransform, SKINNED_MESH_RENDERER_ARRAY[i].path, false)->GetGameObjectPtr();
            SkinnedMeshRenderer& renderer = *static_cast<SkinnedMeshRenderer*>(AddComponent(holder, "SkinnedMeshRenderer", nullptr));
            // The first bone collected is b1, the first table entry. The second renderer keeps no
            // root bone, so both cases occur in one character.
            if (i == 0)
                renderer.SetRootBone(bones[0][0]);
            renderer.SetBones(bones[i]);
            Mesh* mesh = NewTestObject<Mesh>(true);
            renderer.SetMesh(mesh);
            // Hashes are appended in the order of the renderer's bones, so hash i names bone i.
            for (const PPtr<Transform>& bone : renderer.GetBones())
                mesh->GetBoneNameHashes().push_back(PathHash(*bone, rootTransform));
            if (Transform* rootBone = renderer.GetRootBone())
                mesh->SetRootBoneNameHash(PathHash(*rootBone, rootTransform));
        }
    }

    // Needs m_Root with its children already attached, because the avatar is built over them.
    void CreateAvatars(const NorvoStr*, unsigned long)
    {
        m_Avatar = NewTestObject<Avatar>(false);
        BuildGenericAvatarOver(*m_Avatar, *m_Root);
    }

    // Counts all descendants but not the transform itself. The untouched character gives 14 + 2 +
    // 2 = 18 at the root and 8 at b1.
    static int GetAllChildrenCount(const Transform& transform)
    {
        int count = 0;
        for (int i = 0; i < transform.GetChildrenCount(); ++i)
            count += 1 + GetAllChildrenCount(*transform.GetChild(i));
        return count;
    }

    // Hashes the characters of the path relative to root, without the terminating zero.
    static std::uint32_t PathHash(const Transform& transform, const Transform& root)
    {
        const NorvoStr path = CalculateTransformPath(transform, &root);
        return kinetra::processCRC32(path.c_str(), path.size());
    }

    Norvo::GameObject* m_Root = nullptr;
    Avatar* m_Avatar = nullptr;
};
