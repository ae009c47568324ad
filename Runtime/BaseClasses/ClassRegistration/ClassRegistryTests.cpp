/*
 * Checks the class registry against the real class table: counts, order, names, base classes,
 * derivation, production and serialised names. The tests read the registry of the running process,
 * so the object model must have been initialised before they run. Two tests that would leave
 * lasting changes in the hook table or the class records do their work in a child process and
 * judge it by its exit code and output.
 */
#include <UnitTest++/UnitTest++.h>
#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/Serialize/TransferFunctions/ProxyTransfer.h"
#include "Runtime/Serialize/TypeTree.h"
#include "Runtime/Utilities/LogTestHelpers.h"
#include <algorithm>
#include <climits>
#include <string>

namespace
{
    bool Contains(const dynamic_array<ClassIDType>& classes, ClassIDType classID)
    {
        return std::find(classes.begin(), classes.end(), classID) != classes.end();
    }

    // Counts matches that do not overlap, because each search resumes behind the previous match.
    // The word must not be empty, or the position would not advance.
    size_t CountOccurrences(const std::string& text, const std::string& word)
    {
        size_t count = 0;
        for (size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + word.size()))
            ++count;
        return count;
    }

    // Serves only as a non-null hook address, which is what makes a callback entry count as taken.
    void NoOpHook() {}
}

SUITE(ClassRegistryTests)
{
    TEST(AllClassesOfThePlayer_AreRegisteredInAscendingID)
    {
        dynamic_array<ClassIDType> all(kMemTempAlloc);
        Object::FindAllDerivedClasses(Object::kClassID, all, false);
        // The total changes with each class added or removed, and so may the last ID checked
        // below.
        CHECK_EQUAL(183u, all.size());
        CHECK(std::is_sorted(all.begin(), all.end()));
        CHECK_EQUAL(0, all[0]);
        CHECK_EQUAL(320, all[all.size() - 1]);

        dynamic_array<ClassIDType> concrete(kMemTempAlloc);
        Object::FindAllDerivedClasses(Object::kClassID, concrete, true);
        // 23 of the 183 classes are abstract, which leaves 160.
        CHECK_EQUAL(183u - 23u, concrete.size());
    }

    TEST(FindAllDerivedClasses_OfBehaviour_KeepsConcreteOnesWhenAsked)
    {
        dynamic_array<ClassIDType> behaviours(kMemTempAlloc);
        Object::FindAllDerivedClasses(8, behaviours, true);
        CHECK(Contains(behaviours, 20));   // Camera
        CHECK(Contains(behaviours, 114));  // MonoBehaviour
        CHECK(!Contains(behaviours, 53));  // Collider2D, abstract
        CHECK(!Contains(behaviours, 180)); // AudioBehaviour, abstract
        // A registered class counts as derived from itself, so 8 is missing only because it is
        // abstract and the filter drops it.
        CHECK(!Contains(behaviours, 8));
        CHECK(!Contains(behaviours, 2));
        for (ClassIDType classID : behaviours)
            CHECK(!Object::ClassIDToRTTI(classID)->isAbstract);
    }

    TEST(FindAllDerivedClasses_OfEditorExtension_IncludesItselfInPlaceButNotGameManagers)
    {
        dynamic_array<ClassIDType> classes(kMemTempAlloc);
        Object::FindAllDerivedClasses(18, classes, false);
        CHECK(classes.size() > 4);
        // CHECK records a failure and carries on, so the size is tested again before indexing.
        if (classes.size() > 4)
        {
            // Results come in ID order and not base first: 1, 2 and 4 derive from 18 and so stand
            // before it.
            CHECK_EQUAL(1, classes[0]);
            CHECK_EQUAL(2, classes[1]);
            CHECK_EQUAL(4, classes[2]);
        }
        CHECK(Contains(classes, 18));
        CHECK(Contains(classes, 224)); // RectTransform through Transform
        CHECK(!Contains(classes, 9));  // GameManager derives from Object
        CHECK(!Contains(classes, 5));  // TimeManager through GameManager
        // 280 has Object as its direct base, so it is no descendant of 18.
        CHECK(!Contains(classes, 280));
    }

    TEST(NamesAndIDs_MapBothWays)
    {
        CHECK_EQUAL(23, Object::StringToClassIDCaseInsensitive("meshrenderer"));
        CHECK_EQUAL(23, Object::StringToClassIDCaseInsensitive("MESHRENDERER"));
        // The exact lookup is case-sensitive, so the spelling accepted above finds nothing here.
        CHECK_EQUAL(-1, Object::StringToClassID("meshrenderer"));
        CHECK_EQUAL(23, Object::StringToClassID("MeshRenderer"));
        CHECK_EQUAL(23, Object::StringToClassID(std::string("MeshRenderer")));
        CHECK_EQUAL(-1, Object::StringToClassIDCaseInsensitive("MeshRendererX"));
        CHECK_EQUAL(-1, Object::StringToClassID(nullptr));
        CHECK_EQUAL("MeshRenderer", Object::ClassIDToString(23));
        CHECK_EQUAL("Object", Object::ClassIDToString(0));
        // 7 has no record, and the two IDs below lie outside the table; all three give an empty
        // string and not null.
        CHECK_EQUAL("", Object::ClassIDToString(7));
        CHECK_EQUAL("", Object::ClassIDToString(-1));
        CHECK_EQUAL("", Object::ClassIDToString(100000));
    }

    TEST(RecordsOfTheTable_BaseAndKind)
    {
        struct Case
        {
            ClassIDType classID;
            ClassIDType superClassID;
            bool isAbstract;
            bool isSealed;
        };
        // A superclass of 0 is ambiguous: it is the answer for a direct child of Object, for
        // Object itself, which has no base, and for 7, which is not registered.
        const Case cases[] = {
            {0, 0, true, false},    {18, 0, false, false},  {130, 18, true, false}, {23, 25, false, true},
            {25, 2, true, false},   {9, 0, true, false},    {5, 6, false, false},   {224, 4, false, true},
            {280, 0, false, false}, {320, 8, true, false},  {7, 0, false, false},
        };
        for (const Case& test : cases)
        {
            CHECK_EQUAL(test.superClassID, Object::GetSuperClassID(test.classID));
            CHECK_EQUAL(test.isSealed, Object::IsClassIDSealed(test.classID));
            const Object::RTTI* rtti = Object::ClassIDToRTTI(test.classID);
            if (rtti != nullptr)
            {
                // Reached only with a record; the else branch makes sure that 7 is the one case
                // without it.
                CHECK_EQUAL(test.isAbstract, rtti->isAbstract);
                CHECK_EQUAL(test.classID, rtti->classID);
                // Object has no factory; other abstract classes one that makes nothing.
                CHECK_EQUAL(test.classID == 0, rtti->factory == nullptr);
                // An abstract class other than Object can have its factory called, and must get
                // null back.
                if (test.isAbstract && rtti->factory != nullptr)
                    CHECK(rtti->factory(kMemBaseObject, kObjectCreationMainThread) == nullptr);
            }
            else
                CHECK_EQUAL(7, test.classID);
        }
        CHECK(!Object::IsClassIDDeprecated(23));
        CHECK(!Object::IsClassIDDeprecated(7));
    }

    TEST(IsClassDerivedFrom_OneBitPerPair_FalseForIDsOutsideTheTable)
    {
        struct Case
        {
            ClassIDType derived;
            ClassIDType base;
            bool expected;
        };
        // The limits matter because a pair is stored at derived * 327 + base. For {0, 327} that
        // gives 327, which is also the bit of class 1 with base 0 and is set, so an unchecked base
        // would wrongly answer true. 326 is the last ID inside the table but has no record, so it
        // does not even derive from itself. INT_MAX and INT_MIN would overflow an int in the
        // multiplication.
        const Case cases[] = {
            {23, 23, true},  {23, 25, true},  {23, 2, true},   {23, 0, true},    {25, 23, false}, {5, 9, true},
            {5, 18, false},  {7, 7, false},   {7, 0, false},   {0, 0, true},     {326, 326, false},
            {-1, 0, false},  {0, -1, false},  {327, 0, false}, {0, 327, false},  {-5, -5, false},
            {INT_MAX, 0, false}, {INT_MIN, 0, false}, {2047, 0, false},
        };
        for (const Case& test : cases)
            CHECK_EQUAL(test.expected, Object::IsClassDerivedFrom(test.derived, test.base));
    }

    TEST(Produce_EveryConcreteClass_GivesAnObjectOfThatClass)
    {
        dynamic_array<ClassIDType> concrete(kMemTempAlloc);
        Object::FindAllDerivedClasses(Object::kClassID, concrete, true);
        int mismatches = 0;
        for (ClassIDType classID : concrete)
        {
            Object* object = Object::Produce(classID, 0, kMemBaseObject, kObjectCreationMainThread);
            // The null test must come first, since the later operands call into the object. The
            // last one proves that the object can be found in the table under its own instance ID.
            if (object == nullptr || object->GetClassIDVirtualInternal() != classID || object->GetClassID() != classID ||
                Object::IDToPointer(object->GetInstanceID()) != object)
                ++mismatches;
            DestroySingleObject(object);
        }
        // One check after the loop reports how many classes failed, not which.
        CHECK_EQUAL(0, mismatches);
        // An ID without a record and an abstract class both yield null instead of an object.
        CHECK(Object::Produce(7, 0, kMemBaseObject, kObjectCreationMainThread) == nullptr);
        CHECK(Object::Produce(130, 0, kMemBaseObject, kObjectCreationMainThread) == nullptr);
    }

    TEST(NamedAssetsAndManagers_GenerateTheirNameUnderTheirRegisteredName)
    {
        struct Case
        {
            ClassIDType classID;
            const char* rootType;
            size_t nodeCount;
        };
        // A count of 1 means the tree holds nothing but its root. 301 still names that root, while
        // 280 leaves it without a type.
        const Case cases[] = {{228, "SpeedTreeWindAsset", 376}, {301, "CloudWebServicesManager", 1}, {280, "", 1}};
        for (const Case& test : cases)
        {
            Object* object = Object::Produce(test.classID, 0, kMemBaseObject, kObjectCreationMainThread);
            TypeTree tree;
            ProxyTransfer proxy(tree, kNoTransferInstructionFlags, object, Object::ClassIDToRTTI(test.classID)->size);
            object->VirtualRedirectTransfer(proxy);
            CHECK_EQUAL(test.nodeCount, tree.GetNodeCount());
            // A root without a type is compared as an empty string, which is what the row for 280
            // expects.
            CHECK_EQUAL(test.rootType, tree.Root().Type().IsNull() ? "" : tree.Root().Type().c_str());
            // Only a tree with more than its root has a first child, whose name must be m_Name.
            if (tree.GetNodeCount() > 1)
                CHECK_EQUAL("m_Name", tree.Root().Children().Name().c_str());
            DestroySingleObject(object);
        }
    }

    TEST(RegisterClass_FirstRegistrationWins)
    {
        // 23 is taken, so the call returns before it touches either map: the old name and base 25
        // stay, and the new name is not stored either.
        Object::RegisterClass(23, 0, "NotAMeshRenderer", 8, nullptr, true, false);
        CHECK_EQUAL("MeshRenderer", Object::ClassIDToString(23));
        CHECK_EQUAL(-1, Object::StringToClassID("NotAMeshRenderer"));
        CHECK_EQUAL(25, Object::GetSuperClassID(23));
    }

    // In a child process: the hook table is the process's for good.
    TEST(RegisterInitializeClassCallback_Repeated_LogsOneErrorPerRepetition)
    {
        // Only an entry with at least one hook counts as registered. The first call for 7 stores
        // four nulls, so the second finds the entry free. The third finds the initialise hook and
        // the fourth the register hook of the third, which makes two errors. 23 already has its
        // hooks from start-up, so a single call is enough for one.
        logtest::ChildResult child = logtest::RunInChildProcess([] {
            RegisterInitializeClassCallback(7, nullptr, nullptr, nullptr, nullptr);
            RegisterInitializeClassCallback(7, nullptr, &NoOpHook, nullptr, nullptr);
            RegisterInitializeClassCallback(7, &NoOpHook, nullptr, nullptr, nullptr);
            RegisterInitializeClassCallback(7, nullptr, nullptr, nullptr, &NoOpHook);
            RegisterInitializeClassCallback(23, nullptr, nullptr, nullptr, nullptr);
        });
        CHECK_EQUAL(0, child.exitCode);
        CHECK_EQUAL(2u, CountOccurrences(child.output, "ClassID: 7 is already registered. ClassID's have to be unique"));
        CHECK_EQUAL(1u, CountOccurrences(child.output, "ClassID: 23 is already registered. ClassID's have to be unique"));
    }

    TEST(MarkDeprecated_SetsTheFlagOfRegisteredClassesOnly)
    {
        // The flag is kept in the class record and nothing here resets it, hence the child
        // process.
        logtest::ChildResult child = logtest::RunInChildProcess([] {
            Object::MarkDeprecated(148);
            // 7 has no record, so marking it is ignored and creates none. 149 is never marked and
            // shows that the flag does not spread to a neighbour.
            Object::MarkDeprecated(7);
            printf("%d %d %d\n", int(Object::IsClassIDDeprecated(148)), int(Object::IsClassIDDeprecated(7)),
                   int(Object::IsClassIDDeprecated(149)));
        });
        CHECK_EQUAL(0, child.exitCode);
        CHECK_EQUAL("1 0 0\n", child.output);
    }
}
