/*
 * Checks RectTransform's layout, change messages, stored form and creation from code, mostly by
 * running tables of hand-worked cases through its public methods. The fixtures build objects on a
 * shared hierarchy fixture and swap in recording callbacks: message recorders that write to a
 * shared log, a hook that collects reapply calls, and a sprite query that answers from the current
 * case. That log and the hooks' data are static or global, so a test clears or sets them just
 * before the step it measures, and the fixtures put the hooks and the scripting manager back when
 * they go. Vectors and rectangles are mostly compared as text, which makes a failure print both
 * values.
 */
#include <UnitTest++/UnitTest++.h>
#include "Runtime/Serialize/testing/ReadStoredFormSafely.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Graphics/RectTransform.h"
#include "Runtime/Graphics/TransformTestFixture.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Serialize/ObjectTransferUtility.h"
#include "Runtime/Serialize/SerializationCaching/MemoryCacheReader.h"
#include "Runtime/Serialize/TransferFunctions/ProxyTransfer.h"
#include "Runtime/Serialize/TransferFunctions/SafeBinaryRead.h"
#include "Runtime/Serialize/TransferUtility.h"
#include "Runtime/Serialize/TypeTree.h"
#include <cmath>
#include <limits>
#include <string>
#include <vector>

using namespace transformtest;
using UI::RectTransform;

namespace
{
    // Handed to Add to put a sprite renderer on the game object before the RectTransform joins it.
    const ClassIDType kSpriteRendererClassID = 212;

    // std::to_string prints six decimals, so smaller differences vanish in a comparison. A
    // negative zero prints as -0.000000 and does not match 0.000000, which matters when adding
    // expected values.
    std::string Text(const Rectf& rect)
    {
        return "(" + std::to_string(rect.x) + ", " + std::to_string(rect.y) + ", " + std::to_string(rect.width) + ", " +
               std::to_string(rect.height) + ")";
    }

    std::string Text(const Vector2f& value)
    {
        return "(" + std::to_string(value.x) + ", " + std::to_string(value.y) + ")";
    }

    std::string Text(const Vector3f& value)
    {
        return "(" + std::to_string(value.x) + ", " + std::to_string(value.y) + ", " + std::to_string(value.z) + ")";
    }

    // Rect transforms on game objects, with recorders that hear 'D'
    // "OnRectTransformDimensionsChange" and 'R' "OnRectTransformRemoved".
    struct RectFixture : HierarchyFixture
    {
        // The handler member is already constructed when this body runs. The class's own callback
        // is registered beside the two recorders, since without it a move or a re-parenting would
        // not reach OnTransformChanged under this handler. All registrations come before Build.
        RectFixture()
        {
            RectTransform::RegisterMessageCallbacks();
            handler.Register(kRecorderClassID, kOnRectTransformDimensionsChange, &messagetest::Record<'D'>);
            handler.Register(kRecorderClassID, kOnRectTransformRemoved, &messagetest::Record<'R'>);
            handler.Build();
        }

        // Leaves the constructed values in place: both anchors and the pivot at (0.5, 0.5) and a
        // size of 100 by 100, so a new child sits centred on its parent's rectangle. The recorder
        // joins before the parent is set, so building a hierarchy can itself write to the log;
        // tests that read the log clear it first.
        RectTransform* NewRect(const char* name, Transform* parent = nullptr)
        {
            RectTransform* rect = NewTestObject<RectTransform>(true);
            Norvo::GameObject* gameObject = NewTestObject<Norvo::GameObject>(true);
            gameObject->AddComponentInternal(rect);
            gameObject->SetName(name);
            AddRecorder(*rect, name);
            if (parent != nullptr)
                rect->SetParent(parent, kLocalPositionStays);
            return rect;
        }

        // Receivers of one message kind, as their game objects' names.
        static std::string Heard(char callback)
        {
            // Keeps the order of the log, so the result also shows who heard the message first.
            // Each receiver ID is turned back into a pointer and used at once, so the receivers
            // must still exist when this is called.
            std::string names;
            for (const messagetest::Received& received : messagetest::Log())
            {
                if (received.callback != callback)
                    continue;
                Object* receiver = Object::IDToPointer(received.receiverID);
                names += (names.empty() ? "" : " ") + std::string(static_cast<Norvo::Component*>(receiver)->GetName());
            }
            return names;
        }

        // A member of the derived fixture, so it is destroyed before the HierarchyFixture base is.
        messagetest::ScopedMessageHandler handler;
    };
}

namespace
{
    // Collects the reapply calls and controls whether a scripting manager appears to exist. It
    // starts with none in the context, whatever was there before, and restores the saved pointer
    // at the end.
    struct ReapplyCounter
    {
        static std::vector<RectTransform*>& Calls()
        {
            // A function-local static, because the hook takes a plain function pointer and Record
            // therefore has no object to write to. The destructor empties it so that the next test
            // starts from zero calls.
            static std::vector<RectTransform*> calls;
            return calls;
        }
        static void Record(RectTransform& rect) { Calls().push_back(&rect); }

        ReapplyCounter() : savedManager(GetManagerPtrFromContext(ManagerContext::kMonoManager))
        {
            SetManagerPtrInContext(ManagerContext::kMonoManager, nullptr);
        }
        ~ReapplyCounter()
        {
            SetManagerPtrInContext(ManagerContext::kMonoManager, savedManager);
            Calls().clear();
        }

        // Declared before the hook and filled in the initializer list, so the old pointer is read
        // before the constructor body overwrites it with null.
        Object* savedManager;
        ScopedHook<UI::RectTransformReapplyDrivenPropertiesCall*> call{UI::gRectTransformReapplyDrivenPropertiesHook,
                                                                       &Record};
    };

    // The counter is destroyed before the base fixture, so a test object placed in the context as
    // manager is out of it again before the base's own destruction begins.
    struct ReapplyFixture : HierarchyFixture
    {
        ReapplyCounter counter;
    };
}

namespace
{
    // The stored form before the anchored position got its present name.
    struct OldStoredRect
    {
        // Field names and their order make up the stored form here. "m_Position" is the old name
        // that RectTransform has to map to its anchored position; "m_SizeDelta" kept its name and
        // shows that the fields around the renamed one still load.
        Vector2f position;
        Vector2f sizeDelta;

        template<class TransferFunction>
        void Transfer(TransferFunction& transfer)
        {
            transfer.Transfer(position, "m_Position");
            transfer.Transfer(sizeDelta, "m_SizeDelta");
        }
    };

    void ReadAgainstOwnTree(OldStoredRect& stored, Object& object)
    {
        ReadStoredFormSafely(stored, "RectTransform", object);
    }
}

namespace
{
    // One prepared answer of the sprite query. With hasSprite false the query returns false and
    // leaves the caller's info untouched, so the info given in such a case has no effect.
    struct SpriteCase
    {
        bool hasSprite;
        UI::RectTransformSpriteInfo info;
    };

    // Must point to a case before a RectTransform is added beside a sprite renderer, because the
    // query reads it without a null check. Without a renderer the query is not asked and this may
    // stay null.
    const SpriteCase* gSpriteCase = nullptr;
    Norvo::Component* gAskedRenderer = nullptr;

    // Notes the renderer before answering, so a test can tell a query that found no sprite from
    // one that was never made.
    bool AnswerSpriteCase(Norvo::Component& spriteRenderer, UI::RectTransformSpriteInfo& info)
    {
        gAskedRenderer = &spriteRenderer;
        if (!gSpriteCase->hasSprite)
            return false;
        info = gSpriteCase->info;
        return true;
    }

    struct AddedFromCodeFixture : HierarchyFixture
    {
        // The case pointer refers to an array local to the test body, which has ended by now, so
        // it is cleared before the objects are destroyed.
        ~AddedFromCodeFixture() override
        {
            gSpriteCase = nullptr;
            gAskedRenderer = nullptr;
            for (int instanceID : ownedIDs)
                DestroySingleObject(Object::IDToPointer(instanceID));
        }

        ScopedHook<UI::RectTransformSpriteQuery*> query{UI::gRectTransformSpriteQueryHook, &AnswerSpriteCase};

        // Not destroyed by the fixture's base: the added RectTransform replaces it.
        Transform* NewReplaceableTransform(const char* name, Transform* parent = nullptr)
        {
            Transform* transform = static_cast<Transform*>(Object::Produce(Transform::kClassID, 0, kMemBaseObject, kObjectCreationMainThread));
            transform->Reset();
            // The ID is kept, not the pointer, because the transform is replaced once a
            // RectTransform is added and a stored pointer could then no longer be relied on.
            ownedIDs.push_back(transform->GetInstanceID());
            Norvo::GameObject* gameObject = NewTestObject<Norvo::GameObject>(true);
            gameObject->AddComponentInternal(transform);
            gameObject->SetName(name);
            if (parent != nullptr)
                transform->SetParent(parent, kLocalPositionStays);
            return transform;
        }

        // A failure shows as a non-empty error text, and a null result is passed on for the caller
        // to check. After adding a RectTransform the passed transform has been replaced, so
        // callers go on with the returned component.
        Norvo::Component* Add(Transform& transform, ClassIDType classID)
        {
            std::string error;
            Norvo::Component* component = AddComponentUnchecked(GameObjectOf(&transform), classID, nullptr, nullptr, &error);
            CHECK_EQUAL("", error);
            if (component != nullptr)
                ownedIDs.push_back(component->GetInstanceID());
            return component;
        }

        std::vector<int> ownedIDs;
    };
}

SUITE(RectTransformTests)
{
    // The position is the parent's point at the anchors, blended by the pivot, plus the anchored
    // position. The size is the anchor span plus the size delta. In the last case the anchors span
    // 100 by 50, so the size is 80 by 50; the blended anchor (0.5, 0.25) lies at (0, -25) in the
    // parent, and the centred pivot puts the minimum corner at (-40, -25). Without a parent the
    // anchors add nothing, so the second case ends at its anchored position (7, -3).
    TEST_FIXTURE(RectFixture, Layout_PlacesThePivotInTheParentsRectangle)
    {
        struct Case
        {
            bool underParent;
            Vector2f anchorMin, anchorMax, anchoredPosition, sizeDelta, pivot;
            Vector3f localPosition;
            Rectf rect;
        };
        const Vector2f center(0.5F, 0.5F);
        // The parent keeps the constructed values: rectangle (-50, -50, 100, 100).
        const Case cases[] = {
            {false, center, center, Vector2f(0, 0), Vector2f(100, 100), center, Vector3f(0, 0, 0), Rectf(-50, -50, 100, 100)},
            {false, Vector2f(0, 0), Vector2f(1, 1), Vector2f(7, -3), Vector2f(40, 20), Vector2f(0, 1), Vector3f(7, -3, 0),
             Rectf(0, -20, 40, 20)},
            {true, Vector2f(0, 0), Vector2f(1, 1), Vector2f(0, 0), Vector2f(0, 0), center, Vector3f(0, 0, 0), Rectf(-50, -50, 100, 100)},
            {true, Vector2f(1, 1), Vector2f(1, 1), Vector2f(0, 0), Vector2f(20, 10), Vector2f(0, 0), Vector3f(50, 50, 0),
             Rectf(0, 0, 20, 10)},
            {true, Vector2f(0, 0), Vector2f(0, 0), Vector2f(5, -5), Vector2f(10, 20), Vector2f(1, 0), Vector3f(-45, -55, 0),
             Rectf(-10, 0, 10, 20)},
            {true, Vector2f(0, 0), Vector2f(1, 0.5F), Vector2f(0, 0), Vector2f(-20, 0), center, Vector3f(0, -25, 0),
             Rectf(-40, -25, 80, 50)},
        };
        for (const Case& test : cases)
        {
            RectTransform* parent = NewRect("parent");
            RectTransform* child = NewRect("child", test.underParent ? parent : nullptr);
            // Each setter lays out again at once, so the child passes through intermediate
            // rectangles. The expected values hold because a later change of pivot leaves the
            // stored anchored position and size delta alone and moves the rectangle around the
            // pivot instead.
            child->SetAnchorMin(test.anchorMin);
            child->SetAnchorMax(test.anchorMax);
            child->SetAnchoredPosition(test.anchoredPosition);
            child->SetSizeDelta(test.sizeDelta);
            child->SetPivot(test.pivot);
            CHECK_EQUAL(Text(test.localPosition), Text(child->GetLocalPosition()));
            CHECK_EQUAL(Text(test.rect), Text(child->GetRect()));
            // Computed anew from the stored values, so this shows that the local position written
            // during layout agrees with them.
            CHECK_EQUAL(Text(test.localPosition), Text(child->CalculateLocalPosition()));
        }
    }

    // Starts from the constructed values and changes one property. Moving the minimum anchor to
    // (0, 0) opens a span of 50 that is added to the size delta, giving 150; the blended anchor
    // becomes 0.25, which is -25 in a parent running from -50 to 50. Moving the pivot shifts the
    // rectangle but not the position, since both anchors coincide.
    TEST_FIXTURE(RectFixture, Setters_EachMoveTheirOwnValue)
    {
        typedef void (RectTransform::*Setter)(const Vector2f&);
        struct Case
        {
            Setter setter;
            Vector2f value;
            Vector3f localPosition;
            Rectf rect;
        };
        const Case cases[] = {
            {&RectTransform::SetAnchorMin, Vector2f(0, 0), Vector3f(-25, -25, 0), Rectf(-75, -75, 150, 150)},
            {&RectTransform::SetAnchorMax, Vector2f(1, 1), Vector3f(25, 25, 0), Rectf(-75, -75, 150, 150)},
            {&RectTransform::SetAnchoredPosition, Vector2f(10, 20), Vector3f(10, 20, 0), Rectf(-50, -50, 100, 100)},
            {&RectTransform::SetSizeDelta, Vector2f(20, 10), Vector3f(0, 0, 0), Rectf(-10, -5, 20, 10)},
            {&RectTransform::SetPivot, Vector2f(0, 1), Vector3f(0, 0, 0), Rectf(0, -100, 100, 100)},
        };
        for (const Case& test : cases)
        {
            // A new pair for each case, so that no setter works on values left by the one before.
            RectTransform* parent = NewRect("parent");
            RectTransform* child = NewRect("child", parent);
            (child->*test.setter)(test.value);
            CHECK_EQUAL(Text(test.localPosition), Text(child->GetLocalPosition()));
            CHECK_EQUAL(Text(test.rect), Text(child->GetRect()));
        }
    }

    // At 100 the relative tolerance is 1e-4 and exceeds the absolute 8e-5, so a difference of
    // 0.00005 is equal and 0.001 is not. Near zero the absolute one decides: 7e-5 passes, 9e-5
    // does not. At 1e6 the relative tolerance has grown to 1, which lets 0.5 through but not 2.
    TEST(ValuesEqual_WithinTheLargerOfRelativeAndAbsoluteTolerance)
    {
        struct Case
        {
            float a, b;
            bool equal;
        };
        // NaN equals nothing, itself included, so a setter given NaN takes it as a change even
        // when NaN is already stored.
        const float nan = std::numeric_limits<float>::quiet_NaN();
        const Case cases[] = {
            {100.0F, 100.00005F, true}, {100.0F, 100.001F, false}, {0.0F, 7e-5F, true},      {0.0F, -9e-5F, false},
            {1e6F, 1e6F + 0.5F, true},   {1e6F, 1e6F + 2.0F, false}, {nan, nan, false},        {nan, 0.0F, false},
        };
        for (const Case& test : cases)
        {
            CHECK_EQUAL(test.equal, UI::RectTransformValuesEqual(test.a, test.b));
            // The result must not depend on which argument is the stored value.
            CHECK_EQUAL(test.equal, UI::RectTransformValuesEqual(test.b, test.a));
        }
    }

    TEST_FIXTURE(RectFixture, SetSizeDelta_WithinToleranceDoesNothing_BeyondItLaysOutAndTells)
    {
        RectTransform* rect = NewRect("rect");
        messagetest::Log().clear();

        // About 0.00005 off, within the tolerance of 1e-4 at this size: the old value stays
        // exactly as it was and no message goes out.
        rect->SetSizeDelta(Vector2f(100.00005F, 100));
        CHECK(rect->GetSizeDelta().x == 100.0F);
        CHECK_EQUAL("", Heard('D'));

        rect->SetSizeDelta(Vector2f(100.001F, 100));
        CHECK(rect->GetSizeDelta().x == 100.001F);
        // An exact comparison works here because there is no parent: the anchor span is zero and
        // the width is the size delta itself.
        CHECK(rect->GetRect().width == 100.001F);
        CHECK_EQUAL("rect", Heard('D'));
    }

    // A resize travels down through RectTransform children for as long as their rectangles change.
    // Messages go out on the way back up, so the innermost rectangle is already settled when its
    // ancestors' recorders hear of theirs.
    TEST_FIXTURE(RectFixture, ParentResize_ReachesChangedRectanglesOnly_DeepestFirst)
    {
        RectTransform* parent = NewRect("parent");
        RectTransform* stretched = NewRect("stretched", parent);
        stretched->SetAnchorMin(Vector2f(0, 0));
        stretched->SetAnchorMax(Vector2f(1, 1));
        stretched->SetSizeDelta(Vector2f(0, 0));
        RectTransform* inner = NewRect("inner", stretched);
        inner->SetAnchorMin(Vector2f(0, 0));
        inner->SetAnchorMax(Vector2f(1, 1));
        // Both anchors sit at the parent's centre, so neither size nor position depends on the
        // parent's width, and no message is expected.
        RectTransform* centered = NewRect("centered", parent);
        centered->SetSizeDelta(Vector2f(10, 10));
        // A plain Transform in between ends the descent. The rectangle below it counts its
        // parent's as empty, so stretched anchors give it nothing to follow.
        Transform* plain = NewTransform("plain", parent);
        RectTransform* belowPlain = NewRect("belowPlain", plain);
        belowPlain->SetAnchorMin(Vector2f(0, 0));
        belowPlain->SetAnchorMax(Vector2f(1, 1));
        // A copy, because GetRect returns a reference to the live rectangle; a reference would
        // change along with it and the final check would compare the rectangle with itself.
        const Rectf belowPlainRect = belowPlain->GetRect();
        messagetest::Log().clear();

        parent->SetSizeDelta(Vector2f(200, 100));

        CHECK_EQUAL("inner stretched parent", Heard('D'));
        CHECK_EQUAL(Text(Rectf(-100, -50, 200, 100)), Text(stretched->GetRect()));
        // The size delta of 100 is still the constructed one and comes on top of the stretched
        // parent: 200 + 100 wide and 100 + 100 high.
        CHECK_EQUAL(Text(Rectf(-150, -100, 300, 200)), Text(inner->GetRect()));
        CHECK_EQUAL(Text(Rectf(-5, -5, 10, 10)), Text(centered->GetRect()));
        CHECK_EQUAL(Text(Vector3f(0, 0, 0)), Text(centered->GetLocalPosition()));
        CHECK_EQUAL(Text(belowPlainRect), Text(belowPlain->GetRect()));
    }

    // The move goes through Transform's own setter and comes back as a change message, from which
    // the anchored position is worked out. For the corner child the anchor point is (50, 50), so a
    // move to (60, 50) leaves (10, 0). A change of z alone leaves the anchored position as it was.
    TEST_FIXTURE(RectFixture, OutsideMoveOfTheLocalPosition_GoesIntoTheAnchoredPosition)
    {
        struct Case
        {
            bool cornerChild;
            Vector3f moveTo;
            Vector2f anchoredPosition;
            Rectf rect;
        };
        const Case cases[] = {
            {false, Vector3f(10, 20, 0), Vector2f(10, 20), Rectf(-50, -50, 100, 100)},
            {false, Vector3f(0, 0, 5), Vector2f(0, 0), Rectf(-50, -50, 100, 100)},
            // Anchored at the parent's top right corner, pivot at its own minimum.
            {true, Vector3f(60, 50, 0), Vector2f(10, 0), Rectf(0, 0, 20, 10)},
        };
        for (const Case& test : cases)
        {
            RectTransform* parent = NewRect("parent");
            RectTransform* rect = NewRect("rect", test.cornerChild ? parent : nullptr);
            if (test.cornerChild)
            {
                rect->SetAnchorMin(Vector2f(1, 1));
                rect->SetAnchorMax(Vector2f(1, 1));
                rect->SetSizeDelta(Vector2f(20, 10));
                rect->SetPivot(Vector2f(0, 0));
            }
            rect->SetLocalPosition(test.moveTo);
            CHECK_EQUAL(Text(test.anchoredPosition), Text(rect->GetAnchoredPosition()));
            CHECK_EQUAL(Text(test.rect), Text(rect->GetRect()));
            // Folding the move into the anchored position must not shift the transform again or
            // lose its z.
            CHECK_EQUAL(Text(test.moveTo), Text(rect->GetLocalPosition()));
        }
    }

    // Keeping the world position puts the child at (0, 0) while its new parent stands at (30, 40),
    // so the anchored position becomes (-30, -40). Keeping the local position leaves the anchored
    // position at zero and the child moves along to (30, 40).
    TEST_FIXTURE(RectFixture, Reparenting_KeepsSizeAndWorldPivotOnlyWhenAsked)
    {
        struct Case
        {
            SetParentOption option;
            Vector3f worldPosition;
            Vector2f anchoredPosition;
        };
        const Case cases[] = {
            {kWorldPositionStays, Vector3f(0, 0, 0), Vector2f(-30, -40)},
            {kLocalPositionStays, Vector3f(30, 40, 0), Vector2f(0, 0)},
        };
        for (const Case& test : cases)
        {
            RectTransform* from = NewRect("from");
            RectTransform* to = NewRect("to");
            to->SetAnchoredPosition(Vector2f(30, 40));
            RectTransform* child = NewRect("child", from);
            child->SetAnchorMin(Vector2f(0, 0));
            child->SetAnchorMax(Vector2f(1, 1));
            child->SetSizeDelta(Vector2f(0, 0));

            CHECK(child->SetParent(to, test.option));
            CHECK_EQUAL(Text(test.worldPosition), Text(child->GetPosition()));
            CHECK_EQUAL(Text(test.anchoredPosition), Text(child->GetAnchoredPosition()));
            // Both parents are 100 by 100, so the stretched child needs no size correction with
            // either option.
            CHECK_EQUAL(Text(Vector2f(0, 0)), Text(child->GetSizeDelta()));
            CHECK_EQUAL(Text(Rectf(-50, -50, 100, 100)), Text(child->GetRect()));
        }
    }

    // The order is the minimum corner, then up to the maximum y, across to the maximum corner,
    // then down to the minimum y; callers index into it. World corners apply scale before
    // position: -50 * 2 + 10 = -90 and 50 * 2 + 20 = 120.
    TEST_FIXTURE(RectFixture, Corners_RunCounterClockwiseFromTheMinimum)
    {
        RectTransform* rect = NewRect("rect");
        rect->SetAnchoredPosition(Vector2f(10, 20));
        rect->SetLocalScale(Vector3f(2, 2, 2));
        Vector3f local[4];
        Vector3f world[4];
        rect->GetLocalCorners(local);
        rect->GetWorldCorners(world);
        const Vector3f expectedLocal[4] = {Vector3f(-50, -50, 0), Vector3f(-50, 50, 0), Vector3f(50, 50, 0), Vector3f(50, -50, 0)};
        const Vector3f expectedWorld[4] = {Vector3f(-90, -80, 0), Vector3f(-90, 120, 0), Vector3f(110, 120, 0), Vector3f(110, -80, 0)};
        for (int i = 0; i < 4; ++i)
        {
            CHECK_EQUAL(Text(expectedLocal[i]), Text(local[i]));
            CHECK_EQUAL(Text(expectedWorld[i]), Text(world[i]));
        }
    }

    // The removal message runs from the component down to its child, the reverse of the dimension
    // messages. Deactivate is called directly and destroys nothing, so the names can still be read
    // from the log afterwards.
    TEST_FIXTURE(RectFixture, Deactivate_AnnouncesRemovalToTheSubtreeOnlyWhenTheComponentGoes)
    {
        struct Case
        {
            Norvo::DeactivateOperation operation;
            const char* heard;
        };
        const Case cases[] = {
            {Norvo::kDeactivateComponentDestroyed, "rect child"},
            {Norvo::kDeactivateNormal, ""},
            {Norvo::kDeactivateGameObjectDestroyed, ""},
        };
        for (const Case& test : cases)
        {
            RectTransform* rect = NewRect("rect");
            NewRect("child", rect);
            messagetest::Log().clear();
            rect->Deactivate(test.operation);
            CHECK_EQUAL(test.heard, Heard('R'));
        }
    }

    TEST_FIXTURE(ReapplyFixture, DrivenProperties_AreReappliedOnlyWhileTheScriptingManagerExists)
    {
        RectTransform* rect = NewTestObject<RectTransform>(true);
        // The counter has set the manager to null, so this call must not reach the hook.
        rect->Deactivate(Norvo::kDeactivateNormal);
        CHECK(ReapplyCounter::Calls().empty());

        // What matters is that the context holds a pointer at all; a plain test object is enough
        // for that.
        Object* standInManager = NewTestObject<RectTransform>(true);
        SetManagerPtrInContext(ManagerContext::kMonoManager, standInManager);
        rect->Deactivate(Norvo::kDeactivateNormal);
        rect->AwakeFromLoad(kAwakeDefault);
        // One call from Deactivate and one from AwakeFromLoad, both for the same transform.
        CHECK(ReapplyCounter::Calls() == (std::vector<RectTransform*>{rect, rect}));

        rect->SetDrivenProperties(RectTransform::kDrivenAll);
        // The setter discards its argument, so the getter still reports none after all were
        // requested.
        CHECK_EQUAL(int(RectTransform::kDrivenNone), int(rect->GetDrivenProperties()));
    }

    // Pins the names, types, flags and order of the stored fields, since data already saved
    // depends on them, and then writes and reads an object back.
    TEST_FIXTURE(HierarchyFixture, StoredForm_FiveVectorsAfterTheTransformFields)
    {
        RectTransform* rect = NewTestObject<RectTransform>(true);
        TypeTree tree;
        GenerateTypeTree(*rect, &tree, kNoTransferInstructionFlags);
        std::vector<std::string> tail;
        for (TypeTreeIterator field = tree.Root().Children(); !field.IsNull(); field = field.Next())
            tail.push_back(std::string(field.Name().c_str()) + ":" + field.Type().c_str() + ":" + std::to_string(field->m_MetaFlag));
        CHECK_EQUAL("RectTransform", std::string(tree.Root().Type().c_str()));
        const std::vector<std::string> expected = {
            "m_AnchorMin:Vector2f:2097152",        "m_AnchorMax:Vector2f:2097152", "m_AnchoredPosition:Vector2f:2097152",
            "m_SizeDelta:Vector2f:2097152",        "m_Pivot:Vector2f:2097152",
        };
        // The lines below step back six entries from the end, so the test stops here if the tree
        // is too short.
        REQUIRE CHECK(tail.size() > expected.size());
        CHECK(std::vector<std::string>(tail.end() - 5, tail.end()) == expected);
        // The entry also carries type and flag, so just the first eight characters, the field's
        // name, are compared.
        CHECK_EQUAL("m_Father", tail[tail.size() - 6].substr(0, 8));

        // All ten numbers differ, so two swapped fields or axes would show after loading.
        rect->SetAnchorMin(Vector2f(0.1F, 0.2F));
        rect->SetAnchorMax(Vector2f(0.3F, 0.4F));
        rect->SetAnchoredPosition(Vector2f(5, 6));
        rect->SetSizeDelta(Vector2f(7, 8));
        rect->SetPivot(Vector2f(0.9F, 1));
        dynamic_array<std::uint8_t> bytes(kMemTempAlloc);
        WriteObjectToVector(*rect, &bytes, kNoTransferInstructionFlags);
        RectTransform* loaded = NewTestObject<RectTransform>(true);
        ReadObjectFromVector(loaded, bytes, kNoTransferInstructionFlags);
        CHECK_EQUAL(Text(Vector2f(0.1F, 0.2F)), Text(loaded->GetAnchorMin()));
        CHECK_EQUAL(Text(Vector2f(0.3F, 0.4F)), Text(loaded->GetAnchorMax()));
        CHECK_EQUAL(Text(Vector2f(5, 6)), Text(loaded->GetAnchoredPosition()));
        CHECK_EQUAL(Text(Vector2f(7, 8)), Text(loaded->GetSizeDelta()));
        CHECK_EQUAL(Text(Vector2f(0.9F, 1)), Text(loaded->GetPivot()));
    }

    // The values differ from the constructed zero position and 100 by 100 size, so they can have
    // come only from the stored form.
    TEST_FIXTURE(HierarchyFixture, OldPositionField_LoadsAsTheAnchoredPosition)
    {
        RectTransform* rect = NewTestObject<RectTransform>(true);
        OldStoredRect stored = {Vector2f(12, 34), Vector2f(7, 8)};
        ReadAgainstOwnTree(stored, *rect);
        rect->AwakeFromLoad(kAwakeDefault);
        CHECK_EQUAL(Text(Vector2f(12, 34)), Text(rect->GetAnchoredPosition()));
        CHECK_EQUAL(Text(Vector2f(7, 8)), Text(rect->GetSizeDelta()));
        // There is no parent, so the anchored position is also the local position once
        // AwakeFromLoad has laid out.
        CHECK_EQUAL(Text(Vector3f(12, 34, 0)), Text(rect->GetLocalPosition()));
    }

    // Size is pixels over pixels per unit: 200 / 100 by 100 / 100 gives (2, 1). The pivot is where
    // the origin falls within the bounds: with centre 0.5 and half-extent 1 they start at -0.5 and
    // are 2 wide, so it is 0.5 / 2 = 0.25. A renderer without a sprite gives a size of (1, 1).
    TEST_FIXTURE(AddedFromCodeFixture, AddedBesideASpriteRenderer_TakesTheSpritesSizeAndPivot)
    {
        struct Case
        {
            bool hasRenderer;
            SpriteCase sprite;
            Vector2f sizeDelta;
            Vector2f pivot;
        };
        const Vector3f origin(0, 0, 0);
        const Case cases[] = {
            {false, {false, {}}, Vector2f(100, 100), Vector2f(0.5F, 0.5F)},
            {true, {false, {}}, Vector2f(1, 1), Vector2f(0.5F, 0.5F)},
            {true, {true, {200, 100, 100, origin, Vector3f(1, 0.5F, 0)}}, Vector2f(2, 1), Vector2f(0.5F, 0.5F)},
            {true, {true, {200, 100, 100, Vector3f(0.5F, 0.25F, 0), Vector3f(1, 0.5F, 0)}}, Vector2f(2, 1), Vector2f(0.25F, 0.25F)},
            // No area: the pivot stays.
            {true, {true, {0, 100, 100, origin, Vector3f(0, 0.5F, 0)}}, Vector2f(0, 1), Vector2f(0.5F, 0.5F)},
        };
        for (const Case& test : cases)
        {
            gSpriteCase = &test.sprite;
            gAskedRenderer = nullptr;
            Transform* transform = NewReplaceableTransform("sprite");
            // The renderer has to be there first, because the sprite is asked for while the
            // RectTransform is being added.
            Norvo::Component* renderer = test.hasRenderer ? Add(*transform, kSpriteRendererClassID) : nullptr;
            Norvo::Component* added = Add(*transform, RectTransform::kClassID);
            REQUIRE CHECK(added != nullptr);
            RectTransform& rect = *static_cast<RectTransform*>(added);
            // Without a renderer both sides are null, which also shows that the query was not
            // made.
            CHECK(gAskedRenderer == renderer);
            CHECK_EQUAL(Text(test.sizeDelta), Text(rect.GetSizeDelta()));
            CHECK_EQUAL(Text(test.pivot), Text(rect.GetPivot()));
        }
    }

    // The new component takes over parent and local position. Its parent is a plain Transform and
    // counts as an empty rectangle, so x and y pass straight into the anchored position while z
    // stays in the local position.
    TEST_FIXTURE(AddedFromCodeFixture, AddedOverAPlainTransform_TakesItsPlaceAndPosition)
    {
        Transform* parent = NewTransform("parent");
        Transform* transform = NewReplaceableTransform("moved", parent);
        transform->SetLocalPosition(Vector3f(3, 4, 5));
        Norvo::Component* added = Add(*transform, RectTransform::kClassID);
        REQUIRE CHECK(added != nullptr);
        RectTransform& rect = *static_cast<RectTransform*>(added);
        CHECK(rect.GetParent() == parent);
        CHECK_EQUAL(Text(Vector2f(3, 4)), Text(rect.GetAnchoredPosition()));
        CHECK_EQUAL(Text(Vector3f(3, 4, 5)), Text(rect.GetLocalPosition()));
        // There is no sprite renderer beside it, so the constructed size and pivot remain.
        CHECK_EQUAL(Text(Rectf(-50, -50, 100, 100)), Text(rect.GetRect()));

        // It still hears its own moves.
        rect.SetLocalPosition(Vector3f(7, 8, 5));
        CHECK_EQUAL(Text(Vector2f(7, 8)), Text(rect.GetAnchoredPosition()));
    }
}
