#pragma once
// Loads one scene: the loading thread reads the preload list of the scene's
// shared asset file, that file and the scene file; the main thread awakens
// the large assets a slice at a time and then makes the scene live in one
// step (for a single load also destroying the scenes before it).
#include "Runtime/Core/Hook.h"
#include "Runtime/PreloadManager/LoadOperation.h"
#include "Runtime/SceneManager/RuntimeSceneManager.h"
#include "Runtime/Serialize/AwakeFromLoadQueue.h"
#include <atomic>

class NorvoScene;

class LoadSceneOperation : public LoadOperation
{
public:
    // Besides the scene manager's four modes: 4 does nothing at activation
    // and 5 only awakens, like an additive load.
    enum { kLoadSceneNothing = 4, kLoadSceneAwakeOnly = 5 };

    LoadSceneOperation(NorvoScene& scene, const NorvoStr& filePath, const NorvoStr& debugName, int mode,
                       bool mustCompleteNextFrame);

    bool GetAllowSceneActivation() override { return m_AllowSceneActivation.load(); }
    void SetAllowSceneActivation(bool allow) override { m_AllowSceneActivation.store(allow); }
    void Perform() override;
    bool IntegrateTimeSliced(int milliseconds) override;
    void IntegrateMainThread() override;
    bool MustCompleteNextFrame() override { return m_MustCompleteNextFrame; }

protected:
    ~LoadSceneOperation() override;

private:
    // Single and first-scene loads: everything but the kept objects goes.
    void PlayerLoadSceneFromThread();
    void CompleteAwakeSequence();

    NorvoScene* m_Scene;
    NorvoStr m_FilePath;
    AwakeFromLoadQueue m_AwakeQueue;
    int m_LoadingMode;
    std::atomic<bool> m_AllowSceneActivation;
    bool m_ActivationDelayedOnce;
    bool m_MustCompleteNextFrame;
};

// What activation needs of the player core above: the post-load clean-up and
// the input reset. Unset ones are skipped.
struct SceneActivationHooks
{
    void (*cleanupAfterLoad)() = nullptr;
    void (*resetInput)() = nullptr;
};
extern HookSlot<SceneActivationHooks> gSceneActivationHooks;
