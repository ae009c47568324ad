#include <UnitTest++/UnitTest++.h>
#include "Runtime/BaseClasses/FakeScriptRegistry.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/GameCode/CloneObject.h"
#include "Runtime/Graphics/Mesh/MeshRenderer.h"
#include "Runtime/Graphics/Sprite.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include <string>
#include <vector>

using Norvo::Component;
using Norvo::GameObject;

namespace
{
    bool Near(const Vector3f& a, const Vector3f& b)
    {
        const Vector3f d = a - b;
        return d.x * d.x + d.y * d.y + d.z * d.z <= 1e-10F;
    }

    struct CloneFixture
    {
        CloneFixture()
        {
            root = &Make("Root", nullptr);
            mid = &Make("Mid", root);
            leaf = &Make("Leaf", mid);
            mid->GetTransformPtr()->SetLocalPosition(Vector3f(1.0F, 2.0F, 3.0F));
            mid->GetTransformPtr()->SetLocalScale(Vector3f(2.0F, 2.0F, 2.0F));
            root->GetTransformPtr()->SetLocalPosition(Vector3f(10.0F, 0.0F, 0.0F));
        }
        ~CloneFixture()
        {
            for (int id : destroyAtEnd)
                DestroyObjectHighLevel(Object::IDToPointer(id), true);
        }

        GameObject& Make(const char* name, GameObject* parent)
        {
            GameObject& gameObject = CreateGameObject(name, "Transform", nullptr);
            if (parent != nullptr)
                gameObject.GetTransformPtr()->SetParent(parent->GetTransformPtr(), kLocalPositionStays);
            else
                destroyAtEnd.push_back(gameObject.GetInstanceID());
            return gameObject;
        }

        GameObject& Cloned(Object* clone)
        {
            Component* component = clone && clone->IsDerivedFrom(Component::kClassID) ? static_cast<Component*>(clone) : nullptr;
            GameObject* gameObject = component ? component->GetGameObjectPtr() : static_cast<GameObject*>(clone);
            destroyAtEnd.push_back(gameObject->GetInstanceID());
            return *gameObject;
        }

        GameObject* root;
        GameObject* mid;
        GameObject* leaf;
        std::vector<int> destroyAtEnd;
    };
}

SUITE(CloneObjectTests)
{
    TEST_FIXTURE(CloneFixture, CloningAChild_GivesANewRootWithTheSourcesLocalPose)
    {
        mid->SetHideFlags(1);
        GameObject& clone = Cloned(CloneObject(*mid));
        Transform* transform = clone.GetTransformPtr();
        CHECK(transform->GetParent() == nullptr);
        CHECK(Near(transform->GetLocalPosition(), Vector3f(1.0F, 2.0F, 3.0F)));
        CHECK(Near(transform->GetLocalScale(), Vector3f(2.0F, 2.0F, 2.0F)));
        CHECK(mid->GetTransformPtr()->GetParent() == root->GetTransformPtr());
        CHECK_EQUAL(1, root->GetTransformPtr()->GetChildrenCount());

        // Only the root is renamed; hide flags are cleared on every clone.
        CHECK_EQUAL("Mid(Clone)", std::string(clone.GetName()));
        CHECK_EQUAL(1, transform->GetChildrenCount());
        GameObject* leafClone = transform->GetChild(0)->GetGameObjectPtr();
        CHECK(leafClone != leaf);
        CHECK_EQUAL("Leaf", std::string(leafClone->GetName()));
        CHECK(transform->GetChild(0)->GetParent() == transform);
        CHECK_EQUAL(0, clone.GetHideFlags());
        CHECK_EQUAL(0, transform->GetHideFlags());
        CHECK(clone.IsActive() && leafClone->IsActive());
    }

    TEST_FIXTURE(CloneFixture, CloningAComponent_CopiesItsWholeGameObject)
    {
        Component* renderer = AddComponent(*mid, "MeshRenderer", nullptr);
        Object* clone = CloneObject(*renderer);
        CHECK(clone != nullptr && clone != renderer && clone->GetClassID() == MeshRenderer::kClassID);
        GameObject& cloneObject = Cloned(clone);
        CHECK_EQUAL(2, cloneObject.GetComponentCount());
        CHECK_EQUAL("Mid(Clone)", std::string(cloneObject.GetName()));
        CHECK(static_cast<Component*>(clone)->GetGameObjectPtr() == &cloneObject);
    }

    TEST_FIXTURE(CloneFixture, References_IntoTheCopiedSetPointAtClonesOthersStay)
    {
        MeshRenderer* renderer = static_cast<MeshRenderer*>(AddComponent(*mid, "MeshRenderer", nullptr));
        renderer->SetMaterialCount(2);
        renderer->SetMaterial(PPtr<Norvo::Material>(leaf->GetInstanceID()), 0);
        renderer->SetMaterial(PPtr<Norvo::Material>(root->GetInstanceID()), 1);

        MeshRenderer* cloneRenderer = static_cast<MeshRenderer*>(CloneObject(*renderer));
        GameObject& clone = Cloned(cloneRenderer);
        CHECK_EQUAL(2, cloneRenderer->GetMaterialCount());
        const int leafCloneID = clone.GetTransformPtr()->GetChild(0)->GetGameObjectPtr()->GetInstanceID();
        CHECK_EQUAL(leafCloneID, cloneRenderer->GetMaterial(0).GetInstanceID());
        CHECK_EQUAL(root->GetInstanceID(), cloneRenderer->GetMaterial(1).GetInstanceID());
        // The source keeps its own references.
        CHECK_EQUAL(leaf->GetInstanceID(), renderer->GetMaterial(0).GetInstanceID());
    }

    TEST(CloningAnAsset_CopiesItAlone)
    {
        Sprite* sprite = static_cast<Sprite*>(Object::Produce(Sprite::kClassID, 0, kMemBaseObject, kObjectCreationMainThread));
        sprite->Reset();
        sprite->SetName("Icon");
        sprite->SetRect(Rectf(1.0F, 2.0F, 30.0F, 40.0F));
        sprite->SetHideFlags(4);
        Sprite* clone = static_cast<Sprite*>(CloneObject(*sprite));
        CHECK(clone != nullptr && clone != sprite);
        CHECK_EQUAL("Icon(Clone)", std::string(clone->GetName()));
        CHECK_EQUAL(40.0F, clone->GetRect().height);
        CHECK_EQUAL(0, clone->GetHideFlags());
        DestroySingleObject(clone);
        DestroySingleObject(sprite);
    }

    TEST_FIXTURE(CloneFixture, InstantiateObject_PlacesTheCloneInWorldSpace)
    {
        GameObject& clone = Cloned(InstantiateObject(*leaf, Vector3f(5.0F, 6.0F, 7.0F), Quaternionf::identity()));
        CHECK(Near(clone.GetTransformPtr()->GetPosition(), Vector3f(5.0F, 6.0F, 7.0F)));
        CHECK_EQUAL("Leaf(Clone)", std::string(clone.GetName()));
        CHECK(clone.IsActive());
    }

    TEST(CloningALooseScriptObject_KeepsItsScriptBinding)
    {
        FakeScriptRegistry scripts;
        FakeScriptRegistry::FakeClass* settings = scripts.AddClass("Settings");
        Object* source = CreateScriptableObjectUnchecked(114, scripts.AddScript(settings), nullptr);
        Object* clone = CloneObject(*source);
        CHECK(clone != nullptr && clone != source);
        CHECK(scripts.GetBehaviourClass(*clone) == FakeScriptRegistry::AsMono(settings));
        DestroySingleObject(clone);
        DestroySingleObject(source);
    }
}
