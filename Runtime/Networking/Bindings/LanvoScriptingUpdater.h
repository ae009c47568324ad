#pragma once
// Calls the game's NetworkIdentity.LanvoStaticUpdate once per frame from the
// player-loop slot, when the networking assembly provides it.
#include "Runtime/Scripting/Backend/ScriptingTypes.h"

namespace Lanvo
{
    class ScriptingUpdater
    {
    public:
        // Made on first use; registers its look-up with the script classes.
        static ScriptingUpdater& Get();
        static void SetUpdatePointer();
        static void ClearUpdatePointer();

        // Installs and empties the player-loop slot.
        void Init();
        void Cleanup();
        void PlayerLoopUpdate();
        bool HasMethod() const { return !m_Method.IsNull(); }

    private:
        ScriptingMethodMono m_Method = ScriptingMethodMono::Null;
    };
}

namespace LanvoUpdate
{
    void Forward();
}
