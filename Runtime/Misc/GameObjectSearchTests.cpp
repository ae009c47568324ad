/*
 * Exercises the lookups that run over game objects and their components: the main camera,
 * hierarchy paths, object descriptions, walks down to children and up to ancestors, tags and
 * script matching. Most tests build their objects through a shared fixture, which remembers root
 * objects by instance ID and destroys them when the test ends. Components are attached through
 * AddComponent, so its requirement and conflict checks run here as well. Tests that need script
 * classes or raised exceptions keep a FakeScriptRegistry on the stack for the length of the test
 * body.
 */
#include <UnitTest++/UnitTest++.h>
#include "Runtime/BaseClasses/FakeScriptRegistry.h"
#include "Runtime/BaseClasses/GameObjectTestClassIDs.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/GameCode/Behaviour.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include <string>
#include <vector>

using Norvo::Component;
using Norvo::GameObject;

namespace
{
    using gameobjecttest::kCameraID;
    using gameobjecttest::kMeshFilterID;

    enum : ClassIDType
    {
        kLightID = 108
    };

    struct SearchFixture
    {
        // Roots alone are listed, so the teardown relies on a root taking its children with it.
        ~SearchFixture()
        {
            for (int id : roots)
                DestroyObjectHighLevel(Object::IDToPointer(id), true);
        }

        // An object with a parent is left out of the roots, because its parent's destruction
        // covers it.
        GameObject& Make(const char* name, GameObject* parent = nullptr)
        {
            GameObject& gameObject = CreateGameObject(name, "Transform", nullptr);
            if (parent != nullptr)
                gameObject.GetTransformPtr()->SetParent(parent->GetTransformPtr());
            else
                roots.push_back(gameObject.GetInstanceID());
            return gameObject;
        }

        std::vector<int> roots;
    };
}

SUITE(GameObjectSearchTests)
{
    TEST_FIXTURE(SearchFixture, FindMainCamera_SkipsDisabledCamerasAndOtherTags)
    {
        GameObject& untaggedCamera = Make("Untagged");
        AddComponent(untaggedCamera, kCameraID, nullptr, nullptr);
        GameObject& disabled = Make("Disabled");
        disabled.SetTag(5);
        static_cast<Behaviour*>(AddComponent(disabled, kCameraID, nullptr, nullptr))->SetEnabled(false);
        // Each camera so far fails one condition: the first is enabled but has no tag set, the
        // second is tagged but disabled.
        CHECK(FindMainCamera() == nullptr);

        GameObject& enabled = Make("Enabled");
        enabled.SetTag(5);
        AddComponent(enabled, kCameraID, nullptr, nullptr);
        CHECK(FindMainCamera() == &enabled);
    }

    TEST_FIXTURE(SearchFixture, HierarchyPaths_JoinTheNamesFromTheRoot)
    {
        GameObject& root = Make("Root");
        GameObject& mid = Make("Mid", &root);
        GameObject& leaf = Make("Leaf", &mid);
        CHECK_EQUAL("Root/Mid/Leaf", GetSceneHierarchyPath(&leaf));
        CHECK_EQUAL("Root/Mid/Leaf", GetSceneHierarchyPath(leaf.GetTransformPtr()));
        CHECK_EQUAL("Root", GetSceneHierarchyPath(&root));
        CHECK_EQUAL("Scene hierarchy path \"Root/Mid\"", GetSceneHierarchyPathDescriptive(&mid));

        // Created directly because Make would give it a Transform, so it has to be added to the
        // roots by hand.
        GameObject& placeless = CreateGameObject("Placeless", nullptr);
        roots.push_back(placeless.GetInstanceID());
        Object* loose = Object::Produce(kMeshFilterID, 0, kMemBaseObject, kObjectCreationMainThread);
        // Null, a game object without a Transform and a component without a game object have no
        // place in a hierarchy. Both functions answer with an empty string, and the descriptive
        // one drops its prefix too.
        for (Object* object : {static_cast<Object*>(nullptr), static_cast<Object*>(&placeless), loose})
        {
            CHECK_EQUAL("", GetSceneHierarchyPath(object));
            CHECK_EQUAL("", GetSceneHierarchyPathDescriptive(object));
        }
        // The loose component belongs to no game object, so the fixture would not destroy it.
        DestroySingleObject(loose);
    }

    TEST_FIXTURE(SearchFixture, NorvoObjectToString_NamesTheEngineClass)
    {
        GameObject& lamp = Make("Lamp");
        Component* light = AddComponent(lamp, kLightID, nullptr, nullptr);
        CHECK_EQUAL("Lamp (NorvoEngine.Light)", NorvoObjectToString(light));
        CHECK_EQUAL("Lamp (NorvoEngine.GameObject)", NorvoObjectToString(&lamp));
        CHECK_EQUAL("null", NorvoObjectToString(nullptr));
    }

    TEST_FIXTURE(SearchFixture, ComponentsInChildren_AreDepthFirstAndInactiveRootsAreStillWalked)
    {
        GameObject& root = Make("Root");
        GameObject& first = Make("First", &root);
        GameObject& grandChild = Make("GrandChild", &first);
        Make("Second", &root);
        dynamic_array<Component*> found(kMemTempAlloc);
        GetComponentsInChildren(root, false, Transform::kClassID, found);
        CHECK_EQUAL(4u, found.size());
        // Depth first gives Root, First, GrandChild, Second. Breadth first would put Second at
        // index 2.
        CHECK(found[2] == grandChild.GetTransformPtr());

        root.SetSelfActive(false);
        found.clear();
        GetComponentsInChildren(root, false, Transform::kClassID, found);
        CHECK(found.empty());
        GetComponentsInChildren(root, true, Transform::kClassID, found);
        CHECK_EQUAL(4u, found.size());

        found.clear();
        // With true the class must match exactly, and no attached component is a bare Component.
        // With false derived classes count, so the four Transforms are found.
        GetComponentsInChildrenImpl<true>(root, Component::kClassID, found);
        CHECK(found.empty());
        GetComponentsInChildrenImpl<false>(root, Component::kClassID, found);
        CHECK_EQUAL(4u, found.size());

        // The search starts at the object itself, so its own Transform wins over those of its
        // ancestors.
        CHECK(FindAncestorComponentImpl(grandChild, Transform::kClassID) == grandChild.GetTransformPtr());
        Component* camera = AddComponent(root, kCameraID, nullptr, nullptr);
        CHECK(FindAncestorComponentExactTypeImpl(grandChild, kCameraID) == camera);
        CHECK(FindAncestorComponentImpl(first, kLightID) == nullptr);
    }

    TEST(ExtractTagThrowing_RaisesForNullAndUndefinedNames)
    {
        FakeScriptRegistry scripts;
        CHECK_EQUAL(2, ExtractTagThrowing("Finish"));
        CHECK_EQUAL(-1, ExtractTagThrowing(nullptr));
        CHECK_EQUAL(-1, ExtractTagThrowing("NoSuchTag"));
        // Both failures return -1, but a null name and an unknown name are recorded as different
        // kinds of exception.
        CHECK(scripts.GetRaisedNullExceptions() == (std::vector<std::string>{"Tag: tag name is null."}));
        CHECK(scripts.GetRaisedMonoExceptions() == (std::vector<std::string>{"Tag: NoSuchTag is not defined."}));
    }

    TEST_FIXTURE(SearchFixture, GetComponentWithScript_MatchesTheScriptClassOrItsSubclasses)
    {
        FakeScriptRegistry scripts;
        FakeScriptRegistry::FakeClass* base = scripts.AddClass("Base");
        FakeScriptRegistry::FakeClass* derived = scripts.AddClass("Derived", base);
        FakeScriptRegistry::FakeClass* other = scripts.AddClass("Other");
        Object* baseScript = scripts.AddScript(base);
        scripts.AddScript(derived);
        Object* otherScript = scripts.AddScript(other);

        GameObject& go = Make("Scripted");
        Component* behaviour = AddComponent(go, 114, FakeScriptRegistry::AsMono(derived), nullptr);
        CHECK(behaviour != nullptr);
        // The attached class is Derived, so asking for the script of Base finds it through
        // inheritance.
        CHECK(GetComponentWithScript(go, 114, baseScript) == behaviour);
        CHECK(GetComponentWithScript(go, 114, otherScript) == nullptr);
        CHECK(GetComponentWithScript(go, 114, nullptr) == nullptr);
        CHECK(GetComponentWithScript(go, Transform::kClassID, nullptr) == go.GetTransformPtr());
        // The registry is a local and dies before the fixture does. The object is destroyed here
        // while its script class still exists, and clearing the roots keeps the fixture from
        // handling it a second time.
        DestroyObjectHighLevel(&go, false);
        roots.clear();
    }
}
