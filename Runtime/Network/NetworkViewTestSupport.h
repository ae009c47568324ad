#pragma once
// Network views for the suites: one on a new game object of its own,
// observing that object's Transform.
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Network/NetworkView.h"
#include "Runtime/Testing/TestFixtures/TestFixtureBase.h"

namespace nettest
{
// Awake, for that manager, with that ID; destroyed with the fixture.
inline NetworkView* MakeTestView(TestFixtureBase& fixture, NetworkManager& manager, const NetworkViewID& id,
                                 Transform** transformOut = nullptr)
{
    Norvo::GameObject* gameObject = fixture.NewTestObject<Norvo::GameObject>(true);
    Transform* transform = fixture.NewTestObject<Transform>(true);
    NetworkView* view = fixture.NewTestObject<NetworkView>(true);
    gameObject->AddComponentInternal(transform);
    gameObject->AddComponentInternal(view);
    view->SetManager(&manager);
    view->Reset();
    view->SetViewID(id);
    view->AwakeFromLoad(kAwakeCreatedByCode);
    if (transformOut != nullptr)
        *transformOut = transform;
    return view;
}
}
