#pragma once
// What players, controllers and the director manager exchange: the update
// modes that pick a controller's delta time, the director's stages in the
// player loop, a player's request to be called in a stage, and one bound
// root as a job.
#include "Runtime/Utilities/dynamic_array.h"

#include <cstdint>

class DirectorPlayer;
class Playable;
class PlayableController;

enum DirectorUpdateMode : std::int32_t
{
    kUpdateModeDspTime = 0,
    kUpdateModeGameTime = 1,
    kUpdateModeUnscaledGameTime = 2,
    // Never registered with the manager: only explicit times move it.
    kUpdateModeManual = 3
};

enum DirectorStage : std::int32_t
{
    kStageFixedUpdate = 0,
    kStageFixedUpdatePostPhysics = 1,
    kStageUpdate = 2,
    kStageUpdateAnimationBegin = 3,
    kStageUpdateAnimationEnd = 4,
    kStageLateUpdate = 5,
    kStageRenderImage = 6,
    kDirectorStageCount = 7
};

struct DirectorJob
{
    PlayableController* controller = nullptr;
    DirectorPlayer* player = nullptr;
    std::int32_t port = 0;
    Playable* playable = nullptr;
    // The prepare pass's last hash (kept in the manager's prepare jobs only).
    std::uint64_t topologyHash = 0;
};

typedef dynamic_array<DirectorJob> DirectorJobArray;

// Called once per stage with the jobs of every player that registered it.
typedef void (*DirectorStageCallback)(const DirectorJobArray& jobs);

struct StageDesc
{
    DirectorStageCallback callback;
    DirectorStage stage;
};
