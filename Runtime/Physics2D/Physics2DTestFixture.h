#pragma once
// Test support for the 2D physics: each test gets a new world with the
// module's manager installed and a settings object of its own in slot 16;
// the previous world, interface, settings and solver tuning come back
// after the test's objects are gone.
#include "External/Box2D/Box2D/Common/b2Settings.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Modules/StaticModules.h"
#include "Runtime/Physics2D/Physics2DManager.h"
#include "Runtime/Physics2D/Physics2DSettings.h"
#include "Runtime/Testing/TestFixtures/TestFixtureBase.h"

class Physics2DWorldScope
{
public:
    Physics2DWorldScope()
        : m_SavedSettings(GetManagerPtrFromContext(ManagerContext::kPhysics2DSettings)), m_SavedInterface(GetIPhysics2D())
    {
        SaveTuning();
        CleanupPhysicsManager2D();
        InitializePhysicsManager2D();
        InitializeModule_Physics2D();
    }

    ~Physics2DWorldScope()
    {
        SetManagerPtrInContext(ManagerContext::kPhysics2DSettings, m_SavedSettings);
        CleanupModule_Physics2D();
        SetIPhysics2D(m_SavedInterface);
        CleanupPhysicsManager2D();
        InitializePhysicsManager2D();
        RestoreTuning();
    }

    Physics2DWorldScope(const Physics2DWorldScope&) = delete;
    Physics2DWorldScope& operator=(const Physics2DWorldScope&) = delete;

private:
    void SaveTuning()
    {
        for (int i = 0; i < kTuningCount; ++i)
            m_Tuning[i] = *TuningVariable(i);
    }
    void RestoreTuning()
    {
        for (int i = 0; i < kTuningCount; ++i)
            *TuningVariable(i) = m_Tuning[i];
    }
    enum { kTuningCount = 13 };
    static float* TuningVariable(int index)
    {
        float* const variables[kTuningCount] = {&b2_polygonRadius, &b2_velocityThreshold, &b2_maxLinearCorrection,
                                                &b2_maxAngularCorrection, &b2_maxTranslation, &b2_maxTranslationSquared,
                                                &b2_maxRotation, &b2_maxRotationSquared, &b2_baumgarte,
                                                &b2_toiBaugarte, &b2_timeToSleep, &b2_linearSleepTolerance,
                                                &b2_angularSleepTolerance};
        return variables[index];
    }

    Object* m_SavedSettings;
    IPhysics2D* m_SavedInterface;
    float m_Tuning[kTuningCount];
};

// The scope is the first base, so the test's objects are destroyed while
// the test's world still exists.
class Physics2DTestFixture : public Physics2DWorldScope, public TestFixtureBase
{
public:
    Physics2DTestFixture() : settings(NewTestObject<Physics2DSettings>(true))
    {
        SetManagerPtrInContext(ManagerContext::kPhysics2DSettings, settings);
    }

    Physics2DManager& Manager() { return *GetPhysicsManager2D(); }

    Physics2DSettings* settings;
};
