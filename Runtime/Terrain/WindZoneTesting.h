#pragma once
// Test support: a wind zone on a game object of its own. The zone is made
// directly and joins its object while that is inactive; activating the
// object lists the zone.
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Terrain/WindZone.h"
#include "Runtime/Testing/TestFixtures/TestFixtureBase.h"

// The caller destroys the returned game object.
template<class Fixture>
Norvo::GameObject& CreateWindZoneObject(Fixture& fixture, WindZone*& zone)
{
    Norvo::GameObject& gameObject = CreateGameObject("Wind", "Transform", nullptr);
    gameObject.Deactivate(Norvo::kDeactivateNormal);
    zone = fixture.template NewTestObject<WindZone>(false);
    gameObject.AddComponentInternal(zone);
    gameObject.Activate();
    return gameObject;
}
