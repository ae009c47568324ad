/*
 * Exercises LOD groups against the global manager: defaults, two stored versions, registration,
 * transform changes, forced levels and the fitted bounding box. The fixture installs a renderer
 * scene backed by gNodes, and each renderer gets a slot number as its handle. Activating an owner
 * registers its group, which takes a manager record and writes level mask and record index into
 * its renderers' nodes. Renderers therefore need their handles, and groups their levels, before
 * their owners are activated.
 */
#include <UnitTest++/UnitTest++.h>
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Camera/RendererSceneInterface.h"
#include "Runtime/Camera/SceneNode.h"
#include "Runtime/Geometry/AABB.h"
#include "Runtime/Graphics/LOD/LODGroup.h"
#include "Runtime/Graphics/Mesh/SpriteRenderer.h"
#include "Runtime/Graphics/LOD/LODGroupManager.h"
#include "Runtime/Graphics/Renderer.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Serialize/testing/ReadStoredFormSafely.h"
#include "Runtime/Testing/NativeTestReporter.h"
#include "Runtime/Testing/TestFixtures/TestFixtureBase.h"
#include <type_traits>
#include <vector>

namespace
{
    // Shared by the tests and indexed unchecked by GetNode, so handles must stay within 0 to 7.
    SceneNode gNodes[8];

    // The renderer scene as LOD groups see it: a fixed node table whose slots
    // the tests hand out as scene handles themselves.
    class NodeTableScene : public Norvo::IRendererScene
    {
    public:
        // Remembers the scene that was current so that the destructor can put it back.
        NodeTableScene() : m_Previous(Norvo::GetIRendererScene()) { Norvo::SetIRendererScene(this); }
        ~NodeTableScene() override { Norvo::SetIRendererScene(m_Previous); }
        int AddRenderer(BaseRenderer&) override { return -1; }
        BaseRenderer* RemoveRenderer(int) override { return nullptr; }
        SceneNode& GetNode(int handle) override { return gNodes[handle]; }
        void SetBounds(int, const AABB&) override {}
        void AddDirtyBounds(int) override {}

    private:
        Norvo::IRendererScene* m_Previous;
    };

    // Active game objects with transforms, sprite renderers whose scene
    // handle is their slot in a small node table, and LOD groups listing them.
    // The scene comes first so that it outlives the test objects.
    struct LODGroupFixture : NodeTableScene, TestFixtureBase
    {
        LODGroupFixture()
        {
            // The table is global, so masks and indices left by an earlier test are wiped first.
            for (SceneNode& node : gNodes)
                node = SceneNode();
        }

        // Leaves the object unactivated so that callers can add their own component first. A
        // parent is attached keeping the local position, not the world one.
        Norvo::GameObject* NewObject(const char* name, Norvo::GameObject* parent = nullptr)
        {
            Transform* transform = NewTestObject<Transform>(true);
            Norvo::GameObject* gameObject = NewTestObject<Norvo::GameObject>(true);
            gameObject->AddComponentInternal(transform);
            gameObject->SetName(name);
            if (parent != nullptr)
                transform->SetParent(parent->GetTransformPtr(), kLocalPositionStays);
            return gameObject;
        }

        Renderer* NewRenderer(const char* name, int handle)
        {
            Norvo::GameObject* owner = NewObject(name);
            SpriteRenderer* renderer = NewTestObject<SpriteRenderer>(true);
            owner->AddComponentInternal(renderer);
            renderer->NotifySceneHandleChange(handle);
            owner->Activate();
            return renderer;
        }

        // Builds one level per inner list at falling heights: two lists get 0.6 and 0.3. The table
        // has ten entries, so pass at most ten lists.
        static std::vector<LODGroup::LOD> Levels(std::vector<std::vector<Renderer*> > members)
        {
            const float heights[] = {0.6f, 0.3f, 0.1f, 0.05f, 0.02f, 0.01f, 0.005f, 0.002f, 0.001f, 0.0005f};
            std::vector<LODGroup::LOD> levels(members.size());
            for (size_t i = 0; i < members.size(); ++i)
            {
                levels[i].screenRelativeHeight = heights[i];
                for (Renderer* renderer : members[i])
                    levels[i].renderers.push_back(LODGroup::LODRenderer{PPtr<Renderer>(renderer)});
            }
            return levels;
        }

        // An inactive owner, so the levels are in place before it registers.
        LODGroup* NewGroup(const char* name, std::vector<std::vector<Renderer*> > members, bool activate = true)
        {
            Norvo::GameObject* owner = NewObject(name);
            LODGroup* group = NewTestObject<LODGroup>(true);
            group->SetLODArray(Levels(members));
            owner->AddComponentInternal(group);
            if (activate)
                owner->Activate();
            return group;
        }

        // Needs a group with a record, since an index of -1 would turn into a huge size_t. A
        // disabled group has index 0 and yields the reserved record.
        static const LODGroupManager::LODSelectionData& RecordOf(const LODGroup& group)
        {
            return GetLODGroupManager().GetRecord(size_t(group.GetLODGroupManagerIndex()));
        }
    };

    // A level as files hold it: version 2, or version 1 with a fade mode.
    struct StoredLevel
    {
        DECLARE_SERIALIZE(LOD)
        float screenRelativeHeight = 0.5f;
        // Written by StoredLevel50 alone; StoredLevel's Transfer leaves it out.
        int fadeMode = 0;
        float fadeTransitionWidth = 0.0f;
        dynamic_array<LODGroup::LODRenderer> renderers;
    };

    // Inherits the fields but has its own Transfer, which writes fadeMode between the height and
    // the width.
    struct StoredLevel50 : StoredLevel
    {
        DECLARE_SERIALIZE(LODStruct50)
    };

    // The group data around the levels. Its values differ from a new group's, such as size 4
    // against 1 and enabled false against true, so a field that is not read shows up in the
    // checks.
    template<class Level>
    struct StoredLODGroup
    {
        // The level type decides the version, so the two cannot disagree.
        int version = std::is_same_v<Level, StoredLevel> ? 2 : 1;
        Vector3f localReferencePoint = Vector3f(1, 2, 3);
        float size = 4.0f;
        int fadeMode = 1;
        bool animate = true;
        std::vector<Level> levels;
        bool enabled = false;

        template<class TransferFunction>
        void Transfer(TransferFunction& transfer)
        {
            transfer.SetVersion(version);
            transfer.Transfer(localReferencePoint, "m_LocalReferencePoint");
            transfer.Transfer(size, "m_Size");
            transfer.Transfer(fadeMode, "m_FadeMode");
            transfer.Transfer(animate, "m_AnimateCrossFading");
            transfer.Align();
            transfer.Transfer(levels, "m_LODs");
            transfer.Transfer(enabled, "m_Enabled");
            transfer.Align();
        }
    };

    template<class TransferFunction>
    void StoredLevel::Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(screenRelativeHeight, "screenRelativeHeight");
        transfer.Transfer(fadeTransitionWidth, "fadeTransitionWidth");
        transfer.Transfer(renderers, "renderers");
    }

    template<class TransferFunction>
    void StoredLevel50::Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(screenRelativeHeight, "screenRelativeHeight");
        transfer.Transfer(fadeMode, "fadeMode");
        transfer.Transfer(fadeTransitionWidth, "fadeTransitionWidth");
        transfer.Transfer(renderers, "renderers");
    }
}

SUITE(LODGroupTests)
{
    // The component has no game object, so it is not registered and its index is -1, not the 0 of
    // a disabled group.
    TEST_FIXTURE(LODGroupFixture, NewComponent_HasThreeDefaultLevelsAtUnitSize)
    {
        LODGroup* group = NewTestObject<LODGroup>(true);
        group->SmartReset();
        CHECK_EQUAL(3, group->GetLODCount());
        const float heights[] = {0.6f, 0.3f, 0.1f};
        for (int i = 0; i < 3; ++i)
        {
            CHECK_EQUAL(heights[i], group->GetLOD(i).screenRelativeHeight);
            CHECK_EQUAL(0.0f, group->GetLOD(i).fadeTransitionWidth);
        }
        CHECK_EQUAL(1.0f, group->GetSize());
        CHECK(group->GetLocalReferencePoint() == Vector3f(0, 0, 0));
        CHECK_EQUAL(0, group->GetFadeMode());
        CHECK(!group->GetAnimateCrossFading());
        CHECK(group->GetEnabled());
        CHECK_EQUAL(-1, group->GetLODGroupManagerIndex());
    }

    // Ten stored levels come down to eight once the read and CheckConsistency are done, which
    // drops the one at index 9. The width at index 1 shows that surviving levels keep their
    // values.
    TEST_FIXTURE(LODGroupFixture, StoredForm_ReadsVersionTwoAndKeepsEightLevels)
    {
        StoredLODGroup<StoredLevel> stored;
        stored.levels.resize(10);
        stored.levels[9].screenRelativeHeight = 0.01f;
        stored.levels[1].fadeTransitionWidth = 0.25f;
        LODGroup* group = NewTestObject<LODGroup>(true);
        ReadStoredFormSafely(stored, "LODGroup", *group);
        group->CheckConsistency();
        CHECK_EQUAL(8, group->GetLODCount());
        CHECK_EQUAL(0.25f, group->GetLOD(1).fadeTransitionWidth);
        CHECK(group->GetLocalReferencePoint() == Vector3f(1, 2, 3));
        CHECK_EQUAL(4.0f, group->GetSize());
        CHECK_EQUAL(1, group->GetFadeMode());
        CHECK(group->GetAnimateCrossFading());
        CHECK(!group->GetEnabled());
    }

    // The first level's mode decides: 1 becomes 2 and 2 becomes 1. The group-level mode is 1 in
    // each case, so the expected 2 can only come from the level.
    TEST_FIXTURE(LODGroupFixture, StoredForm_VersionOneSwapsTheFadeModesOfItsFirstLevel)
    {
        struct Case
        {
            int oldMode;
            int expected;
        };
        // Fade mode 1 stored at group level stays when the old levels say 0.
        const Case cases[] = {{1, 2}, {2, 1}, {0, 1}};
        for (const Case& c : cases)
        {
            StoredLODGroup<StoredLevel50> stored;
            stored.levels.resize(2);
            stored.levels[0].fadeMode = c.oldMode;
            stored.levels[1].fadeMode = 0;
            stored.levels[1].screenRelativeHeight = 0.2f;
            // An arbitrary instance ID: the test compares the number and does not resolve it to an
            // object.
            stored.levels[1].renderers.push_back(LODGroup::LODRenderer{PPtr<Renderer>(1234)});
            LODGroup* group = NewTestObject<LODGroup>(true);
            ReadStoredFormSafely(stored, "LODGroup", *group);
            CHECK_EQUAL(c.expected, group->GetFadeMode());
            CHECK_EQUAL(2, group->GetLODCount());
            CHECK_EQUAL(0.2f, group->GetLOD(1).screenRelativeHeight);
            CHECK_EQUAL(1u, group->GetLOD(1).renderers.size());
            CHECK_EQUAL(1234, group->GetLOD(1).renderers[0].renderer.GetInstanceID());
        }
    }

    // Each level that lists a renderer sets one bit in its node's mask. Shared is in levels 0 and
    // 2, so 1 + 4 = 5; Coarse is in level 1, so 2. The null entry is passed over.
    TEST_FIXTURE(LODGroupFixture, Registration_WritesLevelBitsAndTheRecordIndexIntoNodes)
    {
        Renderer* shared = NewRenderer("Shared", 0);
        Renderer* coarse = NewRenderer("Coarse", 1);
        LODGroup* group = NewGroup("Group", {{shared}, {coarse}, {shared, nullptr}});
        CHECK(group->GetLODGroupManagerIndex() >= 1);
        CHECK_EQUAL(group, RecordOf(*group).lodGroup);
        CHECK_EQUAL(5u, gNodes[0].lodMask);
        CHECK_EQUAL(2u, gNodes[1].lodMask);
        CHECK_EQUAL(unsigned(group->GetLODGroupManagerIndex()), unsigned(gNodes[0].lodGroupIndex));
        CHECK_EQUAL(group, shared->GetLODGroup());
        // Shared is listed twice but cached once.
        CHECK_EQUAL(2u, group->GetCachedRendererCount());
        unsigned index = 0, mask = 0;
        group->GetLODGroupIndexAndMask(shared, &index, &mask);
        CHECK_EQUAL(5u, mask);
        CHECK_EQUAL(unsigned(group->GetLODGroupManagerIndex()), index);

        // Deactivation makes them ordinary renderers again.
        group->GetGameObjectPtr()->Deactivate(Norvo::kDeactivateNormal);
        // Disabling would leave index 0 and keep the masks; deactivation gives -1 and clears both
        // node fields.
        CHECK_EQUAL(-1, group->GetLODGroupManagerIndex());
        CHECK_EQUAL(0u, gNodes[0].lodMask);
        CHECK_EQUAL(0u, unsigned(gNodes[0].lodGroupIndex));
        CHECK(shared->GetLODGroup() == nullptr);
    }

    // SetLODArray keeps all ten levels, but the record takes only the first eight. Ninth sits at
    // index 8, the first level left out, so it gets no group and its node mask stays 0.
    TEST_FIXTURE(LODGroupFixture, Registration_UsesAtMostEightLevelsOfALongerList)
    {
        Renderer* ninth = NewRenderer("Ninth", 1);
        std::vector<std::vector<Renderer*> > members(10);
        members[8].push_back(ninth);
        LODGroup* group = NewGroup("Long", members);
        CHECK_EQUAL(10, group->GetLODCount());
        CHECK_EQUAL(8u, RecordOf(*group).lodCount);
        CHECK(ninth->GetLODGroup() == nullptr);
        CHECK_EQUAL(0u, gNodes[1].lodMask);
    }

    // A renderer belongs to one group at a time. B lists it in level 1, which would give mask 2,
    // yet the node keeps A's mask 1 and A's index, and B caches nothing.
    TEST_FIXTURE(LODGroupFixture, SecondGroup_LeavesTheRendererWithTheFirstAndWarns)
    {
        Renderer* renderer = NewRenderer("R", 0);
        LODGroup* first = NewGroup("A", {{renderer}});
        // Awakening registers twice, so the warning comes twice.
        for (int i = 0; i < 2; ++i)
            ExpectLogMessageTriggeredByTest(LogType_Warning, "Renderer 'R' is registered with more than one LODGroup ('B' and 'A').");
        LODGroup* second = NewGroup("B", {{}, {renderer}});
        CHECK_EQUAL(first, renderer->GetLODGroup());
        CHECK_EQUAL(1u, gNodes[0].lodMask);
        CHECK_EQUAL(unsigned(first->GetLODGroupManagerIndex()), unsigned(gNodes[0].lodGroupIndex));
        CHECK_EQUAL(0u, second->GetCachedRendererCount());
    }

    // Disabling frees the group's record and points its nodes at index 0, but they keep their
    // level masks, so the renderer still counts as a group member.
    TEST_FIXTURE(LODGroupFixture, Disabled_PointsRenderersAtTheReservedRecord)
    {
        Renderer* renderer = NewRenderer("R", 0);
        LODGroup* group = NewGroup("Group", {{renderer}});
        const size_t records = GetLODGroupManager().GetRecordCount();
        group->SetEnabled(false);
        CHECK_EQUAL(0, group->GetLODGroupManagerIndex());
        CHECK_EQUAL(records - 1, GetLODGroupManager().GetRecordCount());
        CHECK_EQUAL(0u, unsigned(gNodes[0].lodGroupIndex));
        CHECK_EQUAL(1u, gNodes[0].lodMask);
        // A repeated disable must not free a second record.
        group->SetEnabled(false);
        CHECK_EQUAL(records - 1, GetLODGroupManager().GetRecordCount());

        group->SetEnabled(true);
        CHECK(group->GetLODGroupManagerIndex() >= 1);
        CHECK_EQUAL(records, GetLODGroupManager().GetRecordCount());
    }

    // Records stay dense because removing one moves the last into its place. Middle tells that
    // move apart from a plain shift, which would put Middle at the freed index.
    TEST_FIXTURE(LODGroupFixture, Unregistering_MovesTheLastGroupAndRewritesItsNodes)
    {
        Renderer* a = NewRenderer("A", 0);
        Renderer* c = NewRenderer("C", 2);
        LODGroup* first = NewGroup("First", {{a}});
        NewGroup("Middle", {{}});
        LODGroup* last = NewGroup("Last", {{}, {c}});
        const int freed = first->GetLODGroupManagerIndex();
        first->GetGameObjectPtr()->Deactivate(Norvo::kDeactivateNormal);
        CHECK_EQUAL(freed, last->GetLODGroupManagerIndex());
        // The move must reach the nodes too, or this one would go on naming an index past the end.
        // Its mask stays 2 because C is still in level 1.
        CHECK_EQUAL(unsigned(freed), unsigned(gNodes[2].lodGroupIndex));
        CHECK_EQUAL(2u, gNodes[2].lodMask);
        CHECK_EQUAL(last, RecordOf(*last).lodGroup);
    }

    // A level's distance is world size divided by height: 1 / 0.6 is about 1.667. Scale (1, -3, 2)
    // counts by its largest absolute component, so the size becomes 3 and the distance 5.
    TEST_FIXTURE(LODGroupFixture, Transform_MoveUpdatesThePointAndScaleTheThresholds)
    {
        LODGroup* group = NewGroup("Group", {{}, {}});
        Transform* transform = group->GetGameObjectPtr()->GetTransformPtr();
        transform->SetPosition(Vector3f(0, 0, 7));
        CHECK(RecordOf(*group).worldReferencePoint == Vector3f(0, 0, 7));
        CHECK_CLOSE(1.0f / 0.6f, RecordOf(*group).lodDistances[0], 0.0001f);
        transform->SetLocalScale(Vector3f(1, -3, 2));
        CHECK_EQUAL(3.0f, RecordOf(*group).worldSpaceSize);
        CHECK_CLOSE(3.0f / 0.6f, RecordOf(*group).lodDistances[0], 0.0001f);
    }

    // Level 2 becomes 1 << 2 = 4. With three levels, 3 is the first one refused, and the mask in
    // force stays; -1 clears it to 0.
    TEST_FIXTURE(LODGroupFixture, ForceLODLevel_SetsTheMaskAndRefusesLevelsOutsideTheGroup)
    {
        LODGroup* group = NewGroup("Group", {{}, {}, {}});
        ForceLODLevel(*group, 2);
        CHECK_EQUAL(4u, RecordOf(*group).forceLODMask);
        ExpectLogMessageTriggeredByTest(LogType_Warning, "SetLODs: Attempting to force a LOD outside the number available LODs");
        ForceLODLevel(*group, 3);
        CHECK_EQUAL(4u, RecordOf(*group).forceLODMask);
        ForceLODLevel(*group, -1);
        CHECK_EQUAL(0u, RecordOf(*group).forceLODMask);

        // Level 0 exists in this group, but without a record there is nothing to force, so the
        // same warning appears.
        LODGroup* unregistered = NewGroup("Inactive", {{}}, false);
        ExpectLogMessageTriggeredByTest(LogType_Warning, "SetLODs: Attempting to force a LOD outside the number available LODs");
        ForceLODLevel(*unregistered, 0);
    }

    // Neither entry yields bounds. Size 5 and point (1, 1, 1) are set first so that the expected
    // values must come from the call and not from the defaults.
    TEST_FIXTURE(LODGroupFixture, BoundingBox_WithoutRendererBoundsIsUnitSizeAtTheOrigin)
    {
        LODGroup* group = NewGroup("Group", {{nullptr}, {NewRenderer("Empty", 0)}});
        group->SetSize(5.0f);
        group->SetLocalReferencePoint(Vector3f(1, 1, 1));
        CalculateLODGroupBoundingBox(*group);
        CHECK_EQUAL(1.0f, group->GetSize());
        CHECK(group->GetLocalReferencePoint() == Vector3f(0, 0, 0));
    }

    // Fills the global manager until 65536 records use up indices 0 to 65535. The next index would
    // not fit in 16 bits, so Late is refused and its renderer stays an ordinary one.
    TEST_FIXTURE(LODGroupFixture, Registration_BeyondTheNodeIndexRangeIsRefused)
    {
        LODGroupManager& manager = GetLODGroupManager();
        LODGroup* filler = NewTestObject<LODGroup>(true);
        const size_t before = manager.GetRecordCount();
        while (manager.GetRecordCount() <= 0xFFFF)
            manager.AddLODGroup(filler->GetLODGroupParameters(), Vector3f(0, 0, 0), 1.0f);

        Renderer* renderer = NewRenderer("R", 0);
        ExpectLogMessageTriggeredByTest(LogType_Warning, "LODGroup 'Late' is not registered");
        LODGroup* late = NewGroup("Late", {{renderer}});
        CHECK_EQUAL(-1, late->GetLODGroupManagerIndex());
        CHECK(renderer->GetLODGroup() == nullptr);
        CHECK_EQUAL(0u, gNodes[0].lodMask);

        // The manager is global, so the extra records must go before the next test. Taking the
        // last one each time means no other record has to move.
        while (manager.GetRecordCount() > before)
            manager.RemoveLODGroup(int(manager.GetRecordCount() - 1));
    }
}
