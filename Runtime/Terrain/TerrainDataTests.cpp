/*
 * Checks how terrain data tells its users about changes, and how its heightmap, splat, detail and
 * tree databases react to edits, validation, creation and cleanup. Every case but the tree matrix
 * one runs in a fixture that puts recording functions into the global terrain hooks and registers
 * message callbacks, so a notification can be observed by two routes: HookLog for the hooks and
 * messagetest::Log for the messages. HookLog outlives a single test, so the fixture clears it at
 * the start, and cases clear it again after set-up steps that notify. Expected error logs are
 * declared before the call that raises them.
 */
#include <UnitTest++/UnitTest++.h>
#include "Runtime/BaseClasses/CreateObjectFromCode.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/BaseClasses/MessageTestSupport.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Terrain/TerrainData.h"
#include "Runtime/Testing/NativeTestReporter.h"
#include "Runtime/Testing/TestFixtures/TestFixtureBase.h"
#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace
{
    typedef messagetest::TestComponent<ClassIDType(TerrainData::kTerrainClassID)> TerrainStandIn;
    typedef messagetest::TestComponent<ClassIDType(33)> OtherComponent;

    // One recorded hook call. The meaning of value depends on kind: the change flags for 'C', the
    // tree index for 'T', and index * 10 + type for 'L'.
    struct HookCall
    {
        char kind; // 'C' changed, 'T' tree updated, 'L' lightmap index
        int gameObjectID;
        int value;
        // Sampled while the hook runs, so a test can tell afterwards whether the notification came
        // before or after the texture was released.
        bool specularMapAlive;
    };

    std::vector<HookCall>& HookLog()
    {
        static std::vector<HookCall> log;
        return log;
    }

    // The terrain data whose specular map the hooks look at; not owned. While it is null, each
    // call is recorded with specularMapAlive false, so a test that cares about the order has to
    // set it first.
    TerrainData* gWatched = nullptr;

    bool SpecularMapAlive()
    {
        return gWatched != nullptr && gWatched->GetSplatDatabase().GetSpecularMetallicMap() != nullptr;
    }

    void OnChanged(Norvo::Component& terrain, int flags)
    {
        // Records the game object's ID rather than the component's, because the users of a
        // TerrainData are game objects and the tests compare against their IDs. The component must
        // therefore already be attached to one.
        HookLog().push_back({'C', terrain.GetGameObjectPtr()->GetInstanceID(), flags, SpecularMapAlive()});
    }
    void OnTreeUpdated(Norvo::Component& terrain, int index)
    {
        HookLog().push_back({'T', terrain.GetGameObjectPtr()->GetInstanceID(), index, SpecularMapAlive()});
    }
    void OnLightmapIndex(Norvo::Component& terrain, int index, int type)
    {
        // Packs both arguments into one number so that a single check covers them: index 3 with
        // type 0 becomes 30. The packing is unambiguous for types 0 to 9.
        HookLog().push_back({'L', terrain.GetGameObjectPtr()->GetInstanceID(), index * 10 + type, SpecularMapAlive()});
    }

    struct TerrainDataFixture : TestFixtureBase
    {
        TerrainDataFixture()
        {
            // The log is a function-level static, so calls recorded by an earlier test would still
            // be in it.
            HookLog().clear();
            handler.Register(ClassIDType(TerrainData::kTerrainClassID), kTerrainChanged, &messagetest::Record<'M'>, kMessageParamInt);
            handler.Register(ClassIDType(33), kTerrainChanged, &messagetest::Record<'O'>, kMessageParamInt);
            handler.Build();
            data = NewTestObject<TerrainData>(true);
        }
        // Stops hooks that run in a later test from reaching into the data this test watched.
        ~TerrainDataFixture() override { gWatched = nullptr; }

        static TerrainUserHooks RecordingUsers()
        {
            TerrainUserHooks hooks;
            hooks.onTerrainChanged = &OnChanged;
            hooks.onTreeUpdated = &OnTreeUpdated;
            hooks.setLightmapIndex = &OnLightmapIndex;
            return hooks;
        }

        // A game object with a terrain stand-in (or another component).
        Norvo::GameObject& User(bool withTerrain)
        {
            // Each call makes a new game object with exactly one added component, so the IDs of
            // two users differ. Whether the object counts as a terrain depends on the class ID of
            // that component alone: kTerrainClassID or 33.
            Norvo::GameObject& gameObject = *NewTestObject<Norvo::GameObject>(true);
            Norvo::Component* component = withTerrain ? static_cast<Norvo::Component*>(NewTestObject<TerrainStandIn>(true))
                                                      : static_cast<Norvo::Component*>(NewTestObject<OtherComponent>(true));
            Norvo::GameObject::AddComponentInternal(gameObject, *component);
            return gameObject;
        }

        // The values carried by the kTerrainChanged messages in the order they were received;
        // other messages are filtered out. Two users that both hear flag 8 give {8, 8}.
        std::vector<int> MessageValues() const
        {
            std::vector<int> values;
            for (const messagetest::Received& received : messagetest::Log())
            {
                if (received.messageID == kTerrainChanged.messageID)
                    values.push_back(int(received.data.data));
            }
            return values;
        }

        // Being a member, this is initialised before the constructor body runs, so the recorders
        // are in place by the time the TerrainData is created.
        ScopedHook<TerrainUserHooks> recordingUsers{gTerrainUserHooks, RecordingUsers()};
        messagetest::ScopedMessageHandler handler;
        TerrainData* data;
    };
}

SUITE(TerrainDataTests)
{
    TEST_FIXTURE(TerrainDataFixture, Users_AreASortedSetAndNotifiedInAscendingOrder)
    {
        Norvo::GameObject& a = User(true);
        Norvo::GameObject& b = User(true);
        // The order of the two instance IDs is not assumed. It is worked out here, so that adding
        // the higher one first really tests the sorting.
        Norvo::GameObject& low = a.GetInstanceID() < b.GetInstanceID() ? a : b;
        Norvo::GameObject& high = a.GetInstanceID() < b.GetInstanceID() ? b : a;
        data->AddUser(&high);
        data->AddUser(&low);
        // Adding the same user again must change nothing: the size stays 2 and, further down, each
        // user is notified once.
        data->AddUser(&high);
        // REQUIRE ends the test when the check fails, which keeps the indexing below from reading
        // past the end of the container. The other REQUIRE lines before an index or a dereference
        // serve the same purpose.
        REQUIRE CHECK_EQUAL(2u, data->GetUsers().size());
        CHECK_EQUAL(low.GetInstanceID(), data->GetUsers()[0]);
        CHECK_EQUAL(high.GetInstanceID(), data->GetUsers()[1]);

        data->NotifyUsers(TerrainData::kHeightmapChanged);
        REQUIRE CHECK_EQUAL(2u, HookLog().size());
        CHECK_EQUAL(low.GetInstanceID(), HookLog()[0].gameObjectID);
        CHECK_EQUAL(high.GetInstanceID(), HookLog()[1].gameObjectID);
        CHECK(MessageValues() == std::vector<int>({1, 1}));

        data->RemoveUser(&low);
        // Removing a user that is already gone has to be harmless and must leave the other one in
        // place.
        data->RemoveUser(&low);
        CHECK(!data->HasUser(&low));
        CHECK(data->HasUser(&high));
        CHECK_EQUAL(1u, data->GetUsers().size());
    }

    TEST_FIXTURE(TerrainDataFixture, NullUser_IsKeptButSkippedByNotifications)
    {
        CHECK(!data->HasUser(nullptr));
        data->AddUser(nullptr);
        // A null user takes up an entry like any other, and that entry has to be removed
        // explicitly. Notifying must pass over it without running a hook or sending a message.
        CHECK(data->HasUser(nullptr));
        data->NotifyUsers(TerrainData::kPrototypesChanged);
        CHECK(HookLog().empty());
        CHECK(messagetest::Log().empty());
        data->RemoveUser(nullptr);
        CHECK(!data->HasUser(nullptr));
    }

    TEST_FIXTURE(TerrainDataFixture, Notifications_ReachTerrainsAndOtherUsersAsTheyShould)
    {
        Norvo::GameObject& terrainUser = User(true);
        Norvo::GameObject& plainUser = User(false);
        data->AddUser(&terrainUser);
        data->AddUser(&plainUser);

        data->NotifyUsers(TerrainData::kPrototypesChanged);
        // Only the terrain is told; both hear the message with the value.
        REQUIRE CHECK_EQUAL(1u, HookLog().size());
        CHECK_EQUAL('C', HookLog()[0].kind);
        CHECK_EQUAL(8, HookLog()[0].value);
        CHECK_EQUAL(terrainUser.GetInstanceID(), HookLog()[0].gameObjectID);
        CHECK(MessageValues() == std::vector<int>({8, 8}));
        // One letter means the terrain component received a single message, although its hook was
        // called as well.
        CHECK_EQUAL("M", messagetest::CallbacksOf(*terrainUser.QueryComponentImplementation(TerrainData::kTerrainClassID)));

        // Both logs are emptied between the steps so that the counts and values below belong to
        // one notification each.
        HookLog().clear();
        messagetest::Log().clear();
        data->NotifyUsersOnTreeUpdated(5);
        REQUIRE CHECK_EQUAL(1u, HookLog().size());
        CHECK_EQUAL('T', HookLog()[0].kind);
        CHECK_EQUAL(5, HookLog()[0].value);
        // The hook receives the tree index 5, while the messages carry the flag 2. A message
        // listener learns that trees changed but not which one.
        CHECK(MessageValues() == std::vector<int>({2, 2}));

        HookLog().clear();
        messagetest::Log().clear();
        data->SetLightmapIndexOnUsers(3);
        REQUIRE CHECK_EQUAL(1u, HookLog().size());
        CHECK_EQUAL(30, HookLog()[0].value);
        // A lightmap index goes to terrains through the hook alone; no message is sent, so the
        // plain user hears nothing.
        CHECK(messagetest::Log().empty());
    }

    TEST_FIXTURE(TerrainDataFixture, HeightmapChanges_NotifyTheirFlags)
    {
        // The user is added before the first edit so that SetResolution is recorded too.
        data->AddUser(&User(true));
        Heightmap& map = data->GetHeightmap();
        map.SetResolution(33);
        const float value = 0.5f;
        map.SetHeights(1, 1, 1, 1, &value, true);
        map.SetHeights(1, 1, 1, 1, &value, false);
        map.SetThickness(2.0f);
        std::vector<int> flags;
        for (const HookCall& call : HookLog())
            flags.push_back(call.value);
        // One entry per call, in order: SetResolution gives 1, SetHeights gives 4 when its last
        // argument is true and 1 when it is false, and SetThickness gives 1.
        CHECK(flags == std::vector<int>({1, 4, 1, 1}));
    }

    TEST_FIXTURE(TerrainDataFixture, MainThreadCleanup_NotifiesBeforeTheBuiltTexturesGo)
    {
        data->AddUser(&User(true));
        data->GetHeightmap().SetResolution(33);
        // Builds the specular map that the cleanup is later seen to release. Without it, the null
        // check at the end would pass for the wrong reason.
        data->GetSplatDatabase().RecalculateBasemap(false);
        REQUIRE CHECK(data->GetSplatDatabase().GetSpecularMetallicMap() != nullptr);
        HookLog().clear();
        // Set after the set-up and just before the cleanup, so that the one hook call recorded
        // below samples this object's specular map.
        gWatched = data;
        data->MainThreadCleanup();
        REQUIRE CHECK_EQUAL(1u, HookLog().size());
        CHECK_EQUAL(256, HookLog()[0].value);
        // The order is the point here: users must hear flag 256 while the texture still exists,
        // and the texture must be gone once MainThreadCleanup returns.
        CHECK(HookLog()[0].specularMapAlive);
        CHECK(data->GetSplatDatabase().GetSpecularMetallicMap() == nullptr);
        CHECK(data->GetSplatDatabase().GetBasemap() == nullptr || data->GetSplatDatabase().DidCreateOnLoadingThread());
    }

    TEST_FIXTURE(TerrainDataFixture, CreatedByCode_BuildsItsBaseMapOnAwakeAndTellsPrototypeChange)
    {
        TerrainData* made = CreateObjectFromCode<TerrainData>(kAwakeCreatedByCode, kMemBaseObject,
                                                              [](TerrainData& d) { d.GetHeightmap().SetResolution(0); });
        REQUIRE CHECK(made != nullptr);
        Texture2D* baseMap = made->GetSplatDatabase().GetBasemap();
        REQUIRE CHECK(baseMap != nullptr);
        CHECK(baseMap->GetInstanceID() != 0);
        CHECK_EQUAL(61, baseMap->GetHideFlags());
        CHECK_EQUAL(512, baseMap->GetDataWidth());
        CHECK(!made->GetSplatDatabase().IsBasemapDirty());
        // The detail atlas too, registered and clamped.
        Texture2D* atlas = made->GetDetailDatabase().GetDetailAtlas();
        REQUIRE CHECK(atlas != nullptr);
        CHECK(atlas->GetInstanceID() != 0);
        CHECK_EQUAL(61, atlas->GetHideFlags());
        CHECK_EQUAL(1, atlas->GetSettings().m_WrapMode);
        CHECK(!made->GetDetailDatabase().NeedsPrototypeRefresh());
        // The ID is saved before the destruction because the atlas pointer can't be used
        // afterwards. Looking it up again shows that the atlas goes together with the TerrainData
        // that made it.
        const int atlasID = atlas->GetInstanceID();
        DestroySingleObject(made);
        CHECK(InstanceIDToObject(atlasID) == nullptr);
    }

    TEST_FIXTURE(TerrainDataFixture, ValidateTrees_ClampsPositionsAndReportsEachBadIndexOnceInOrder)
    {
        TreeDatabase& trees = data->GetTreeDatabase();
        trees.GetTreePrototypes().resize_initialized(2);
        struct Case
        {
            // Positions are clamped to 0..1 per component: -0.5 becomes 0, 2 becomes 1 and 0.3
            // stays. NaN and negative infinity both become 0, so no value that isn't finite
            // survives.
            Vector3f stored, validated;
        } cases[] = {{Vector3f(-0.5f, 2.0f, 0.3f), Vector3f(0.0f, 1.0f, 0.3f)},
                     {Vector3f(std::nanf(""), 0.5f, -std::numeric_limits<float>::infinity()), Vector3f(0.0f, 0.5f, 0.0f)}};
        for (const Case& c : cases)
        {
            TreeInstance tree;
            tree.position = c.stored;
            tree.index = 1;
            // Pushed straight into the list, since AddTree would refuse a bad prototype index and
            // place the tree on the ground.
            trees.GetInstances().push_back(tree);
        }
        for (int bad : {7, 3, 7})
        {
            TreeInstance tree;
            tree.index = bad;
            trees.GetInstances().push_back(tree);
        }
        // The bad indices are stored as 7, 3, 7 but reported as 3 and then 7: once each and
        // ascending, not in the order in which they are found.
        ExpectLogMessageTriggeredByTest(LogType_Error, "Tree removed: invalid prototype 3");
        ExpectLogMessageTriggeredByTest(LogType_Error, "Tree removed: invalid prototype 7");
        trees.ValidateTrees();
        REQUIRE CHECK_EQUAL(2u, trees.GetInstances().size());
        for (size_t i = 0; i < 2; ++i)
            CHECK(trees.GetInstances()[i].position == cases[i].validated);
        CHECK(HookLog().empty());
    }

    TEST_FIXTURE(TerrainDataFixture, TreeEditing_PlacesOnTheGroundAndTellsTheUsers)
    {
        data->AddUser(&User(true));
        Heightmap& map = data->GetHeightmap();
        map.SetResolution(33);
        map.SetSize(Vector3f(100.0f, 40.0f, 100.0f));
        dynamic_array<float> half(size_t(33 * 33), 0.5f, kMemTempAlloc);
        map.SetHeights(0, 0, 33, 33, half.data(), false);
        TreeDatabase& trees = data->GetTreeDatabase();
        trees.GetTreePrototypes().resize_initialized(2);
        // The heightmap edits above have already notified the user; they must not be counted as
        // tree changes.
        HookLog().clear();

        TreeInstance tree;
        tree.position = Vector3f(0.25f, 0.9f, 0.75f);
        tree.index = 1;
        CHECK(trees.AddTree(tree));
        REQUIRE CHECK_EQUAL(1u, trees.GetInstances().size());
        // Tree positions are normalised, so the ground is stored as the sample value 0.5 and not
        // as 20 units out of a size of 40. The 0.9 passed in is overwritten.
        CHECK_CLOSE(0.5f, trees.GetInstances()[0].position.y, 1e-4f);
        ExpectLogMessageTriggeredByTest(LogType_Error, "Cannot add tree instance: invalid prototype index 2");
        // With two prototypes the valid indices are 0 and 1, so 2 is the first one to be refused.
        // The refused call adds no tree and no notification, which is why two flags are expected
        // below and not three.
        tree.index = 2;
        CHECK(!trees.AddTree(tree));
        tree.index = 0;
        CHECK(trees.AddTree(tree));

        // Radius 0 takes exactly the trees at the point, of any prototype or
        // of the one named; nothing within reach tells nobody.
        std::vector<int> flags;
        for (const HookCall& call : HookLog())
            flags.push_back(call.value);
        CHECK(flags == std::vector<int>({2, 2}));
        HookLog().clear();
        // Both trees stand at (0.25, 0.75), about 0.35 away from this point and so well outside
        // the radius of 0.1.
        CHECK_EQUAL(0, trees.RemoveTrees(Vector2f(0.5f, 0.5f), 0.1f, -1));
        CHECK(HookLog().empty());
        // The trees share one position, so the prototype argument alone decides: 1 takes the first
        // tree and leaves the one with index 0. The next call passes -1, which matches any
        // prototype.
        CHECK_EQUAL(1, trees.RemoveTrees(Vector2f(0.25f, 0.75f), 0.0f, 1));
        CHECK_EQUAL(0, trees.GetInstances()[0].index);
        CHECK_EQUAL(1, trees.RemoveTrees(Vector2f(0.25f, 0.75f), 0.0f, -1));
        REQUIRE CHECK_EQUAL(2u, HookLog().size());
        CHECK_EQUAL(2, HookLog()[1].value);

        // Overwriting one tree tells about that tree only.
        CHECK(trees.AddTree(tree));
        // AddTree itself notifies with flag 2, so the log is emptied to leave just the call made
        // by SetTree.
        HookLog().clear();
        tree.widthScale = 3.0f;
        trees.SetTree(0, tree);
        REQUIRE CHECK_EQUAL(1u, HookLog().size());
        CHECK_EQUAL('T', HookLog()[0].kind);
        CHECK_EQUAL(0, HookLog()[0].value);
        CHECK_EQUAL(3.0f, trees.GetInstances()[0].widthScale);
    }

    TEST_FIXTURE(TerrainDataFixture, TreePrototypes_MissingPrefabAndFewerPrototypes)
    {
        data->AddUser(&User(true));
        TreeDatabase& trees = data->GetTreeDatabase();
        trees.GetTreePrototypes().resize_initialized(3);
        TreeInstance tree;
        tree.index = 2;
        trees.GetInstances().push_back(tree);
        tree.index = 0;
        trees.GetInstances().push_back(tree);
        HookLog().clear();

        dynamic_array<TreePrototype> fewer(kMemTempAlloc);
        fewer.resize_initialized(1);
        ExpectLogMessageTriggeredByTest(LogType_Error, "Tree removed: invalid prototype 2");
        ExpectLogMessageTriggeredByTest(LogType_Error, "A tree couldn't be loaded because the prefab is missing.");
        // Shrinking from three prototypes to one makes index 2 invalid, so that tree is dropped
        // and the one with index 0 stays. The remaining prototype has no prefab, yet it keeps its
        // record, with type kTreeTypeNone, so indices still line up. The users hear a single flag
        // 8 for the whole change.
        trees.SetTreePrototypes(fewer);
        REQUIRE CHECK_EQUAL(1u, trees.GetInstances().size());
        REQUIRE CHECK_EQUAL(1u, trees.GetPrototypes().size());
        CHECK_EQUAL(int(kTreeTypeNone), trees.GetPrototypes()[0].type);
        REQUIRE CHECK_EQUAL(1u, HookLog().size());
        CHECK_EQUAL(8, HookLog()[0].value);

        ExpectLogMessageTriggeredByTest(LogType_Error, "only implemented in editor");
        // At runtime this call logs the error and leaves the prototype list as it was.
        trees.RemoveTreePrototype(0);
        CHECK_EQUAL(1u, trees.GetTreePrototypes().size());
    }

    TEST(TreeInstanceMatrix_TurnsOnlyLODGroupTrees)
    {
        TreeDatabase::Prototype record;
        record.scale = Vector3f(2.0f, 3.0f, 4.0f);
        TreeInstance tree;
        tree.widthScale = 0.5f;
        tree.heightScale = 2.0f;
        tree.rotation = 1.5707964f;
        const Vector3f at(10.0f, 1.0f, -2.0f);
        Matrix4x4f m;
        record.type = kTreeTypeMesh;
        record.GetTreeInstanceMatrix(m, at, tree);
        // Width scales x and z, height scales y: 2 * 0.5 = 1, 3 * 2 = 6 and 4 * 0.5 = 2. The point
        // (1, 1, 1) thus lands at (10 + 1, 1 + 6, -2 + 2) = (11, 7, 0), with the rotation ignored
        // for a mesh tree.
        CHECK(m.MultiplyPoint3(Vector3f(1.0f, 1.0f, 1.0f)) == Vector3f(11.0f, 7.0f, 0.0f));
        record.type = kTreeTypeLODGroup;
        record.GetTreeInstanceMatrix(m, at, tree);
        // A quarter turn about y takes the scaled +x (1, 0, 0) to -z.
        const Vector3f turned = m.MultiplyPoint3(Vector3f(1.0f, 0.0f, 0.0f));
        // Compared with a tolerance because the sine and cosine of a rounded quarter turn are not
        // exact, unlike the pure scaling above.
        CHECK_CLOSE(10.0f, turned.x, 1e-5f);
        CHECK_CLOSE(-3.0f, turned.z, 1e-5f);
    }

    TEST_FIXTURE(TerrainDataFixture, CheckConsistency_ValidatesTreesAndDetails)
    {
        TreeDatabase& trees = data->GetTreeDatabase();
        trees.GetTreePrototypes().resize_initialized(1);
        TreeInstance kept;
        kept.position = Vector3f(-0.5f, 0.25f, 3.0f);
        TreeInstance dropped;
        dropped.index = 4;
        trees.GetInstances().push_back(kept);
        trees.GetInstances().push_back(dropped);
        trees.GetInstances().push_back(dropped);
        // Two trees share the bad index 4, but one error is expected, as when ValidateTrees is
        // called directly.
        ExpectLogMessageTriggeredByTest(LogType_Error, "Tree removed: invalid prototype 4");
        data->CheckConsistency();
        REQUIRE CHECK_EQUAL(1u, trees.GetInstances().size());
        CHECK_EQUAL(0.0f, trees.GetInstances()[0].position.x);
        CHECK_EQUAL(0.25f, trees.GetInstances()[0].position.y);
        // The position (-0.5, 0.25, 3) comes out as (0, 0.25, 1): the outer components are clamped
        // and the one already in range is untouched.
        CHECK_EQUAL(1.0f, trees.GetInstances()[0].position.z);
    }
}
