/*
 * Pins down the stored form of a transform and the repair and awakening that follow a read.
 * Expected bytes are built by hand in ByteForm and compared with what Written gets from the real
 * writer, while the type tree is compared as text. The repair tests write deliberately
 * inconsistent links through RepairFixture::Link, announce the errors they expect and then call
 * CheckConsistency on one transform at a time, as each call repairs only from its own transform's
 * point of view. The last test awakens a transform built by hand twice, once in each mode, and
 * watches the messages, the pending mask and the scene's roots.
 */
#include <UnitTest++/UnitTest++.h>
#include "Runtime/Graphics/TransformTestFixture.h"
#include "Runtime/Serialize/ObjectTransferUtility.h"
#include "Runtime/Serialize/TypeTree.h"
#include "Runtime/Testing/NativeTestReporter.h"
#include <cstring>
#include <limits>

using namespace transformtest;
using messagetest::Log;

namespace
{
    std::string Describe(const TypeTree& tree)
    {
        std::string text;
        tree.Root().DebugPrint(text, 0);
        return text;
    }

    // Appends values in the streamed byte order of this machine.
    struct ByteForm
    {
        // Appends sizeof(T) bytes, so T decides the stored width. Literals therefore name their
        // type: Add<uint16_t>(0) adds two bytes, where a plain Add(0) would deduce int and add
        // sizeof(int).
        template<class T>
        ByteForm& Add(T value)
        {
            const uint8_t* bytes = reinterpret_cast<const uint8_t*>(&value);
            data.insert(data.end(), bytes, bytes + sizeof(T));
            return *this;
        }
        // A reference between live objects: the instance ID and a zero path.
        ByteForm& Reference(const Object* object)
        {
            // Takes 4 + 8 = 12 bytes, the ByteSize that the type tree gives a PPtr. A null object
            // is written as instance ID 0.
            return Add<int32_t>(object != nullptr ? object->GetInstanceID() : 0).Add<int64_t>(0);
        }
        // Rotation comes before position and scale, the order in which Transform::Transfer hands
        // them over. That makes 4 + 3 + 3 = 10 floats, or 40 bytes.
        ByteForm& Pose(const Transform& transform)
        {
            for (int i = 0; i < 4; ++i)
                Add(transform.GetLocalRotation()[i]);
            for (int i = 0; i < 3; ++i)
                Add(transform.GetLocalPosition()[i]);
            for (int i = 0; i < 3; ++i)
                Add(transform.GetLocalScale()[i]);
            return *this;
        }

        std::vector<uint8_t> data;
    };

    // Copies the temporary buffer into a std::vector, so that the result outlives the buffer and
    // can be compared with ByteForm::data by ==.
    std::vector<uint8_t> Written(Object& object, TransferInstructionFlags flags)
    {
        dynamic_array<uint8_t> buffer(kMemTempAlloc);
        WriteObjectToVector(object, &buffer, flags);
        return std::vector<uint8_t>(buffer.begin(), buffer.end());
    }

    // Builds parent -> Cube -> (first, second) with a pose that differs from the default in each
    // field, so a field that is lost or swapped shows in the comparisons. The scale (2, 2, 2) is
    // uniform but not 1, which makes the transform type 1 and not the 0 of a new transform.
    struct StoredFormFixture : HierarchyFixture
    {
        StoredFormFixture()
        {
            parent = NewTransform("parent");
            transform = NewTransform("Cube", parent);
            first = NewTransform("first", transform);
            second = NewTransform("second", transform);
            transform->SetLocalPosition(Vector3f(1, 2, 3));
            transform->SetLocalRotation(NormalizeSafe(Quaternionf(0.1F, 0.2F, 0.3F, 0.9F)));
            transform->SetLocalScale(Vector3f(2, 2, 2));
        }

        Transform* parent;
        Transform* transform;
        Transform* first;
        Transform* second;
    };

    struct RepairFixture : HierarchyFixture
    {
        // The links as a file may store them, invariants or not.
        static void Link(Transform& child, Transform* parent, bool listed = true)
        {
            // The child's link and the parent's list are written separately, without the checks of
            // a normal reparenting. With listed false the child names a parent that does not know
            // it, and pushing a child into a list by hand gives the opposite case.
            child.SetParentInternal(parent);
            if (parent != nullptr && listed)
                parent->GetChildrenInternal().push_back(&child);
        }
    };
}

SUITE(TransformSerializationTests)
{
    TEST_FIXTURE(StoredFormFixture, GeneratedTree_IsTheStoredLayout)
    {
        TypeTree tree;
        GenerateTypeTree(*transform, &tree, kNoTransferInstructionFlags);
        // The flags are printed in decimal: 2099200 is 0x200800, the two bits of kPoseMetaFlags,
        // and 65537 is 0x10001, the father's flags with the hidden bit. The child array has no
        // fixed length, so it and all that encloses it, up to the root, report a ByteSize of -1.
        CHECK_EQUAL("Base Type:Transform ByteSize:-1 MetaFlag:0 (node index: 0)\n"
                    "\tm_GameObject Type:PPtr<GameObject> ByteSize:12 MetaFlag:65601 (node index: 1)\n"
                    "\t\tm_FileID Type:int ByteSize:4 MetaFlag:65601 (node index: 2)\n"
                    "\t\tm_PathID Type:SInt64 ByteSize:8 MetaFlag:65601 (node index: 3)\n"
                    "\tm_LocalRotation Type:Quaternionf ByteSize:16 MetaFlag:2099200 (node index: 4)\n"
                    "\t\tx Type:float ByteSize:4 MetaFlag:2099200 (node index: 5)\n"
                    "\t\ty Type:float ByteSize:4 MetaFlag:2099200 (node index: 6)\n"
                    "\t\tz Type:float ByteSize:4 MetaFlag:2099200 (node index: 7)\n"
                    "\t\tw Type:float ByteSize:4 MetaFlag:2099200 (node index: 8)\n"
                    "\tm_LocalPosition Type:Vector3f ByteSize:12 MetaFlag:2099200 (node index: 9)\n"
                    "\t\tx Type:float ByteSize:4 MetaFlag:2099200 (node index: 10)\n"
                    "\t\ty Type:float ByteSize:4 MetaFlag:2099200 (node index: 11)\n"
                    "\t\tz Type:float ByteSize:4 MetaFlag:2099200 (node index: 12)\n"
                    "\tm_LocalScale Type:Vector3f ByteSize:12 MetaFlag:2099200 (node index: 13)\n"
                    "\t\tx Type:float ByteSize:4 MetaFlag:2099200 (node index: 14)\n"
                    "\t\ty Type:float ByteSize:4 MetaFlag:2099200 (node index: 15)\n"
                    "\t\tz Type:float ByteSize:4 MetaFlag:2099200 (node index: 16)\n"
                    "\tm_Children Type:vector ByteSize:-1 MetaFlag:65601 (node index: 17)\n"
                    "\t\tArray Type:Array ByteSize:-1 MetaFlag:65601 IsArray (node index: 18)\n"
                    "\t\t\tsize Type:int ByteSize:4 MetaFlag:65601 (node index: 19)\n"
                    "\t\t\tdata Type:PPtr<Transform> ByteSize:12 MetaFlag:65601 (node index: 20)\n"
                    "\t\t\t\tm_FileID Type:int ByteSize:4 MetaFlag:65601 (node index: 21)\n"
                    "\t\t\t\tm_PathID Type:SInt64 ByteSize:8 MetaFlag:65601 (node index: 22)\n"
                    "\tm_Father Type:PPtr<Transform> ByteSize:12 MetaFlag:65537 (node index: 23)\n"
                    "\t\tm_FileID Type:int ByteSize:4 MetaFlag:65537 (node index: 24)\n"
                    "\t\tm_PathID Type:SInt64 ByteSize:8 MetaFlag:65537 (node index: 25)\n",
                    Describe(tree));

        // Copies between live objects leave every link out.
        TypeTree copyTree;
        // The same object gives a shorter tree here, because CompleteTransformTransfer returns
        // before the children and the father when the transfer is a copy. The link to the game
        // object is missing as well.
        GenerateTypeTree(*transform, &copyTree, kInstrCopyingObject);
        std::string fields;
        // Visits the direct children of the root only, so the x, y, z and w nodes below each field
        // do not appear in the text.
        for (TypeTreeIterator field = copyTree.Root().Children(); !field.IsNull(); field = field.Next())
            fields += std::string(field.Name().c_str()) + " ";
        CHECK_EQUAL("m_LocalRotation m_LocalPosition m_LocalScale ", fields);
    }

    TEST_FIXTURE(StoredFormFixture, ByteForm_PoseThenChildrenThenParent)
    {
        ByteForm expected;
        expected.Reference(transform->GetGameObjectPtr()).Pose(*transform).Add<int32_t>(2).Reference(first).Reference(second).Reference(parent);
        CHECK(expected.data == Written(*transform, kNoTransferInstructionFlags));
        // 12 bytes for the game object, 40 for the pose, 4 for the child count, 2 * 12 for the
        // children and 12 for the parent make 92. A fixed total also catches a change that alters
        // the expected form and the writer alike.
        CHECK_EQUAL(92u, expected.data.size());

        // Copying: the ten floats and nothing else.
        ByteForm floatsOnly;
        floatsOnly.Pose(*transform);
        CHECK(floatsOnly.data == Written(*transform, kInstrCopyingObject));
    }

    TEST_FIXTURE(StoredFormFixture, ByteForm_OfAGameObjectWithItsTransform)
    {
        Norvo::GameObject& gameObject = GameObjectOf(transform);
        gameObject.Activate();
        // Only the transform remains, as in a minimal stored game object.
        ByteForm expected;
        expected.Add<int32_t>(1).Add<int32_t>(4).Reference(transform).Add<uint32_t>(0).Add<int32_t>(4);
        for (char c : std::string("Cube"))
            expected.Add(c);
        expected.Add<uint16_t>(0).Add<uint8_t>(1);
        // The widths in the order they were added: 4 + 4 + 12 + 4 + 4, then the four characters of
        // the name, then 2 + 1, which makes 35.
        CHECK_EQUAL(35u, expected.data.size());
        CHECK(expected.data == Written(gameObject, kNoTransferInstructionFlags));
    }

    TEST_FIXTURE(StoredFormFixture, Reading_RestoresThePoseAndClassifiesTheScale)
    {
        dynamic_array<uint8_t> buffer(kMemTempAlloc);
        WriteObjectToVector(*transform, &buffer, kInstrCopyingObject);

        Transform* copy = NewTransform("copy");
        // A new transform starts without scale, so the 1 checked after the read can only come from
        // the read itself.
        CHECK_EQUAL(0, copy->GetLocalTransformType());
        ReadObjectFromVector(copy, buffer, kInstrCopyingObject);
        CHECK(copy->GetLocalPosition() == transform->GetLocalPosition());
        CHECK(copy->GetLocalRotation() == transform->GetLocalRotation());
        // No AwakeFromLoad has run at this point: the type was worked out inside the transfer, by
        // the RecalculateTransformType call made for reading transfers.
        CHECK_EQUAL(1, copy->GetLocalTransformType());
        // The copy keeps its own place in the hierarchy.
        CHECK(copy->GetParent() == nullptr);

        // A full read takes the links as stored.
        WriteObjectToVector(*transform, &buffer, kNoTransferInstructionFlags);
        Transform* loaded = NewTestObject<Transform>(true);
        ReadObjectFromVector(loaded, buffer, kNoTransferInstructionFlags);
        // The read fills in only the links of loaded itself. Its parent still lists the original
        // Cube and not loaded, and first and second still name the original as their father.
        CHECK(loaded->GetParent() == parent);
        CHECK_EQUAL(2, loaded->GetChildrenCount());
        CHECK(loaded->GetChild(1) == second);
        CHECK(loaded->GetGameObjectPtr() == transform->GetGameObjectPtr());
        // Loaded now claims a parent, two children and a game object that belong to the original.
        // These links are dropped again before the fixture goes away, so that destroying loaded
        // does not act on objects that never linked to it.
        loaded->SetParentInternal(nullptr);
        loaded->GetChildrenInternal().clear();
        Norvo::GameObject::RemoveComponentFromGameObjectInternal(*loaded);

        // Serialized copying between live transforms keeps both hierarchies.
        Transform* target = NewTransform("target", first);
        // The target hangs below first, which is itself a child of the source. If the links were
        // copied too, the target would end up beside the source, with first and second as its
        // children.
        CopySerialized(*transform, *target);
        CHECK(target->GetLocalPosition() == Vector3f(1, 2, 3));
        CHECK(target->GetParent() == first);
        CHECK_EQUAL(1, target->GetLocalTransformType());
    }

    TEST_FIXTURE(RepairFixture, CheckConsistency_ReplacesNonFiniteValuesAndZeroRotations)
    {
        const float nan = std::numeric_limits<float>::quiet_NaN();
        const float infinity = std::numeric_limits<float>::infinity();
        struct Case
        {
            Quaternionf rotation;
            Vector3f position;
            Vector3f scale;
            Quaternionf expectedRotation;
            Vector3f expectedPosition;
            Vector3f expectedScale;
        };
        // In the second case the NaN becomes 0, which leaves (0, 0, 0, 0), and NormalizeSafe turns
        // that into the identity. This needs the zeroing to come before the normalizing. The last
        // case holds finite values only: (0, 0, 2, 0) is shortened to (0, 0, 1, 0), while position
        // and scale stay as they are.
        const Case cases[] = {
            {Quaternionf(0, 0, 0, 0), Vector3f(infinity, 1, 2), Vector3f(nan, 1, 1), Quaternionf::identity(), Vector3f(0, 1, 2),
             Vector3f(0, 1, 1)},
            {Quaternionf(nan, 0, 0, 0), Vector3f(-infinity, 0, 0), Vector3f::one, Quaternionf::identity(), Vector3f::zero, Vector3f::one},
            {Quaternionf(0, 0, infinity, 0), Vector3f(1, 2, 3), Vector3f(2, 2, nan), Quaternionf::identity(), Vector3f(1, 2, 3),
             Vector3f(2, 2, 0)},
            {Quaternionf(0, 0, 2, 0), Vector3f(1, 2, 3), Vector3f(2, 2, 2), Quaternionf(0, 0, 1, 0), Vector3f(1, 2, 3), Vector3f(2, 2, 2)},
        };
        Transform* values = NewTransform("values");
        Transform* transform = NewTransform("t");
        for (const Case& test : cases)
        {
            // The plain setters store what they get, without normalizing or filtering, so the bad
            // values do reach the object. A NaN counts as a difference even from another NaN and
            // is never skipped as unchanged.
            values->SetLocalRotation(test.rotation);
            values->SetLocalPosition(test.position);
            values->SetLocalScale(test.scale);
            transform->CopyTRSNoNotification(*values);
            transform->CheckConsistency();
            CHECK(transform->GetLocalRotation() == test.expectedRotation);
            CHECK(transform->GetLocalPosition() == test.expectedPosition);
            CHECK(transform->GetLocalScale() == test.expectedScale);
        }
    }

    TEST_FIXTURE(RepairFixture, CheckConsistency_RepairsTheChildList)
    {
        Transform* parent = NewTransform("parent");
        Transform* twice = NewTransform("twice");
        Transform* foreign = NewTransform("foreign");
        Transform* other = NewTransform("other");
        Transform* kept = NewTransform("kept");
        Transform* unlisted = NewTransform("unlisted");
        // After the next seven lines the parent's list is twice, null, twice, twice, foreign,
        // kept, while unlisted names the parent without being in the list.
        Link(*twice, parent);
        parent->GetChildrenInternal().push_back(nullptr);
        parent->GetChildrenInternal().push_back(twice);
        parent->GetChildrenInternal().push_back(twice);
        Link(*foreign, other);
        parent->GetChildrenInternal().push_back(foreign);
        Link(*kept, parent);
        Link(*unlisted, parent, false);

        // One message covers both extra entries of twice, since RepairChildList removes all the
        // later copies of a child before it reports them.
        ExpectLogMessageTriggeredByTest(LogType_Error,
                                        "CheckConsistency: Transform child is linked multiple times to parent; removed extraneous links from parent");
        ExpectLogMessageTriggeredByTest(LogType_Error, "CheckConsistency: Transform child can't be loaded");
        ExpectLogMessageTriggeredByTest(LogType_Error, "CheckConsistency: Transform child has another parent");
        parent->CheckConsistency();
        // A child whose parent did not list it is listed at the end.
        unlisted->CheckConsistency();

        // The repair leaves twice and kept in their old order, and the check of unlisted then
        // appends itself, which makes three.
        CHECK_EQUAL(3, parent->GetChildrenCount());
        CHECK(parent->GetChild(0) == twice);
        CHECK(parent->GetChild(1) == kept);
        CHECK(parent->GetChild(2) == unlisted);
        // Only the wrong entry in the parent's list goes. The child's own link decides where it
        // belongs and is not touched.
        CHECK(foreign->GetParent() == other);
    }

    TEST_FIXTURE(RepairFixture, CheckConsistency_BreaksAStoredParentCycle)
    {
        Transform* a = NewTransform("a");
        Transform* b = NewTransform("b");
        Link(*a, b);
        Link(*b, a);

        ExpectLogMessageTriggeredByTest(LogType_Error, "CheckConsistency: Transform is its own ancestor");
        // From a the chain runs b, a, so a finds itself and gives up its link to b. That opens the
        // ring: when b is checked next, its chain ends at a, and no second error is logged. The
        // transform checked first thus becomes the root.
        a->CheckConsistency();
        b->CheckConsistency();
        CHECK(a->GetParent() == nullptr);
        CHECK(b->GetParent() == a);
        CHECK_EQUAL(1, a->GetChildrenCount());
        CHECK_EQUAL(0, b->GetChildrenCount());
        // Both this walk to the root and the one in GetPosition follow the parent links until they
        // reach null, so they end only because the cycle is gone.
        CHECK(b->GetRoot() == a);
        CHECK(CompareApproximately(Vector3f::zero, b->GetPosition()));
        CHECK(GameObjectOf(b).IsActive() == false);
    }

    TEST_FIXTURE(RepairFixture, CheckConsistency_LeavesTheCycleAboveToItsMembers)
    {
        // c -> d -> e -> c, and hanging below c.
        Transform* c = NewTransform("c");
        Transform* d = NewTransform("d");
        Transform* e = NewTransform("e");
        Transform* hanging = NewTransform("hanging");
        Transform* self = NewTransform("self");
        Link(*c, d);
        Link(*d, e);
        Link(*e, c);
        Link(*hanging, c);
        Link(*self, self);

        // The two walkers start at c and pass (fast e, slow d) and (fast d, slow e) before they
        // meet at c. They never come across hanging, so its link stays and nothing is logged,
        // which is why no error is announced before this call.
        hanging->CheckConsistency();
        CHECK(hanging->GetParent() == c);

        ExpectLogMessageTriggeredByTest(LogType_Error, "CheckConsistency: Transform is its own ancestor");
        ExpectLogMessageTriggeredByTest(LogType_Error, "CheckConsistency: Transform is its own ancestor");
        // d leaves e and becomes the root, with c below it and e and hanging below c. The second
        // expected error belongs to self, which is its own parent and must also vanish from its
        // own child list.
        d->CheckConsistency();
        self->CheckConsistency();
        // These three now have chains that end at d, so checking them must log nothing further.
        for (Transform* member : {c, e, hanging})
            member->CheckConsistency();
        CHECK(d->GetParent() == nullptr);
        CHECK(hanging->GetRoot() == d);
        CHECK(self->GetParent() == nullptr);
        CHECK_EQUAL(0, self->GetChildrenCount());
    }

    TEST_FIXTURE(TransformMessageFixture, AwakeFromLoad_NotifiesOnlyADefaultAwakeAndLinksRootsToTheLastLoadedScene)
    {
        ScopedScene scene;
        Transform* values = NewTransform("values");
        Norvo::GameObject* gameObject = NewTestObject<Norvo::GameObject>(true);
        Recorder* recorder = NewTestObject<Recorder>(true);
        Norvo::GameObject::AddComponentInternal(*gameObject, *recorder);
        // As a reader leaves it: constructed, fields filled, attached.
        Transform* loaded = static_cast<Transform*>(Object::Produce(Transform::kClassID, 0, kMemBaseObject, kObjectCreationMainThread));
        loaded->CopyTRSNoNotification(*values);
        Norvo::GameObject::AddComponentInternal(*gameObject, *loaded);
        gameObject->SetSupportedMessagesDirty();
        // Creating and attaching the objects may already have logged messages. Clearing them
        // leaves only what the awakening sends.
        Log().clear();

        CHECK_EQUAL(0x0B, loaded->GetPendingChangeMask());
        // This mode skips the notification, and the pending mask stays as it was, but linking a
        // root to its scene does not depend on the mode.
        loaded->AwakeFromLoad(kAwakeLoadedFromFile);
        CHECK(Log().empty());
        CHECK_EQUAL(0x0B, loaded->GetPendingChangeMask());
        CHECK(scene.HoldsRoot(*loaded));

        loaded->AwakeFromLoad(kAwakeDefault);
        // Exactly one message arrives, and its mask is the pending 0x0B with 0x40 added. The scene
        // is not joined again, because the transform's root node is already in a list.
        CHECK(ChangeMasksOf(*recorder) == std::vector<int>{0x4B});
        CHECK_EQUAL(0, loaded->GetPendingChangeMask());

        // Destroyed here, so that it leaves the scene's roots itself.
        Norvo::GameObject::RemoveComponentFromGameObjectInternal(*loaded);
        DestroySingleObject(loaded);
        // The root that remains is values, which was created after the scene was set up.
        CHECK_EQUAL(1u, scene.Get()->GetRoots().size_slow());
    }
}
