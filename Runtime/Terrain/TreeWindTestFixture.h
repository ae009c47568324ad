#pragma once
// Test support for tree wind: a loaded asset and the zones of one test.
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Terrain/SpeedTreeWindAsset.h"
#include "Runtime/Terrain/SpeedTreeWindManager.h"
#include "Runtime/Terrain/WindZoneTesting.h"
#include "Runtime/Testing/TestFixtures/TestFixtureBase.h"

#include <vector>

// A loaded asset whose oscillators run at 1 + index per second, and the
// zones of one test. The manager's clock is global: frames only move on.
struct TreeWindFixture : TestFixtureBase
{
    TreeWindFixture() : manager(SpeedTreeWindManager::GetInstance())
    {
        asset = NewTestObject<SpeedTreeWindAsset>(false);
        for (int o = 0; o < SpeedTreeWind::kOscillatorCount; ++o)
            for (int i = 0; i < SpeedTreeWind::kCurveSamples; ++i)
                asset->m_Wind.m_sParams.m_afOscillation[o][i] = float(o + 1);
        asset->AwakeFromLoad(kAwakeDefault);
    }

    ~TreeWindFixture()
    {
        for (Norvo::GameObject* object : objects)
            DestroyObjectHighLevel(object, true);
        // Let the manager settle the zones' going before the next test.
        Frame();
        DestroySingleObject(asset);
    }

    WindZone& AddZone(WindZone::WindZoneMode mode, const Vector3f& position, float yawDegrees, float strength)
    {
        WindZone* zone = nullptr;
        Norvo::GameObject& object = CreateWindZoneObject(*this, zone);
        objects.push_back(&object);
        object.GetTransformPtr()->SetPosition(position);
        object.GetTransformPtr()->SetLocalEulerAngles(Vector3f(0, yawDegrees, 0));
        zone->m_Mode = mode;
        zone->m_WindMain = strength;
        return *zone;
    }

    float Frame(float step = 0.25f)
    {
        const float time = manager.GetCurrentTime() + step;
        manager.Update(time);
        return time;
    }

    SpeedTreeWindManager& manager;
    SpeedTreeWindAsset* asset = nullptr;
    std::vector<Norvo::GameObject*> objects;
};
