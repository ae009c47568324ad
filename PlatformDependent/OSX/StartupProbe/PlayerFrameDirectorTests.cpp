#include "Runtime/Application/PlayerLoop.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Director/Core/DirectorManager.h"
#include "Runtime/Director/Core/DirectorPlayer.h"
#include "Runtime/Director/Core/Playable.h"
#include "Runtime/Director/Core/PlayableController.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Testing/TestFixtures/TestFixtureBase.h"
#include <UnitTest++/UnitTest++.h>
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

// The director's stages as the player's own frames run them, after its
// start-up registered them: nothing here steps a stage or a clock.
namespace PlayerFrameDirectorTestsDetail
{
    const char* const kStageNames[kDirectorStageCount] = {"FixedUpdate",    "FixedUpdatePostPhysics", "Update",
                                                          "AnimationBegin", "AnimationEnd",           "LateUpdate",
                                                          "RenderImage"};

    // The stages in the order the frames ran them.
    std::vector<std::string> gStagesRun;

    template<DirectorStage kStage>
    void RecordStage(const DirectorJobArray&)
    {
        gStagesRun.push_back(kStageNames[kStage]);
    }

    // A player whose graph is walked in every stage the director has.
    class EveryStagePlayer : public DirectorPlayer
    {
    public:
        EveryStagePlayer(MemLabelId label, ObjectCreationMode mode) : DirectorPlayer(label, mode) {}
        void GetStages(dynamic_array<StageDesc>& stages) override
        {
            stages.push_back(StageDesc{&RecordStage<kStageFixedUpdate>, kStageFixedUpdate});
            stages.push_back(StageDesc{&RecordStage<kStageFixedUpdatePostPhysics>, kStageFixedUpdatePostPhysics});
            stages.push_back(StageDesc{&RecordStage<kStageUpdate>, kStageUpdate});
            stages.push_back(StageDesc{&RecordStage<kStageUpdateAnimationBegin>, kStageUpdateAnimationBegin});
            stages.push_back(StageDesc{&RecordStage<kStageUpdateAnimationEnd>, kStageUpdateAnimationEnd});
            stages.push_back(StageDesc{&RecordStage<kStageLateUpdate>, kStageLateUpdate});
            stages.push_back(StageDesc{&RecordStage<kStageRenderImage>, kStageRenderImage});
        }
    };

    // A player whose graph is prepared in the fixed stage, so its clock
    // moves by the fixed steps.
    class FixedStagePlayer : public DirectorPlayer
    {
    public:
        FixedStagePlayer(MemLabelId label, ObjectCreationMode mode) : DirectorPlayer(label, mode) {}
        void SetPrepareStage() override
        {
            if (PlayableController* controller = GetPlayableController())
                controller->SetPrepareStage(kStageFixedUpdate);
        }
    };

    struct StageRoot : Playable
    {};

    // One frame's stages, the fixed steps' pairs said once with their count.
    std::string FrameStages(int fixedSteps)
    {
        std::string seen = std::to_string(fixedSteps) + " fixed steps:";
        std::string fixedPair;
        for (size_t i = 0; i < gStagesRun.size(); ++i)
        {
            const bool fixed = gStagesRun[i] == kStageNames[kStageFixedUpdate] ||
                               gStagesRun[i] == kStageNames[kStageFixedUpdatePostPhysics];
            if (fixed && i + 1 < gStagesRun.size() && gStagesRun[i] == kStageNames[kStageFixedUpdate])
            {
                const std::string pair = gStagesRun[i] + " " + gStagesRun[i + 1];
                if (pair == fixedPair)
                {
                    ++i;
                    continue;
                }
                fixedPair = pair;
            }
            seen += " " + gStagesRun[i];
        }
        return seen;
    }

    struct PlayerFrameDirectorFixture : TestFixtureBase
    {
        ~PlayerFrameDirectorFixture() override
        {
            for (DirectorPlayer* player : players)
                player->Stop();
            gStagesRun.clear();
        }

        // One player's frame: the probe's frames each move the clock by
        // one fixed step, however long they take.
        void RunFrame()
        {
            gStagesRun.clear();
            PlayerLoop(true, true, nullptr);
        }

        std::vector<DirectorPlayer*> players;
    };
}

SUITE(PlayerFrameDirectorTests)
{
    using namespace PlayerFrameDirectorTestsDetail;

    // Each frame walks the director's stages in the frame's order: the
    // fixed steps' pair once per step, then the update, the animation pair
    // round the legacy animation, the late update and the image stage.
    TEST_FIXTURE(PlayerFrameDirectorFixture, PlayerFrames_RunTheDirectorsStagesInTheFramesOrder)
    {
        REQUIRE CHECK(IsWorldPlaying());
        StageRoot root;
        EveryStagePlayer* player = NewTestObject<EveryStagePlayer>(true);
        players.push_back(player);
        player->Play(&root, nullptr);
        for (int frame = 0; frame < 2; ++frame)
        {
            RunFrame();
            const int fixedSteps = GetFrameStats().fixedStepCount;
            const std::string fixedPart = fixedSteps > 0 ? " FixedUpdate FixedUpdatePostPhysics" : "";
            CHECK_EQUAL(std::to_string(fixedSteps) + " fixed steps:" + fixedPart +
                            " Update AnimationBegin AnimationEnd LateUpdate RenderImage",
                        FrameStages(fixedSteps));
            CHECK(fixedSteps > 0);
        }
    }

    // A graph's clock moves by the frame's delta when prepared in a frame
    // stage, and by the fixed step for each fixed step when prepared in the
    // fixed stage.
    TEST_FIXTURE(PlayerFrameDirectorFixture, PlayerFrames_AdvanceEachGraphsClockByItsStagesDelta)
    {
        StageRoot frameRoot, fixedRoot;
        DirectorPlayer* framePlayer = NewTestObject<DirectorPlayer>(true);
        FixedStagePlayer* fixedPlayer = NewTestObject<FixedStagePlayer>(true);
        players = {framePlayer, fixedPlayer};
        framePlayer->Play(&frameRoot, nullptr);
        fixedPlayer->Play(&fixedRoot, nullptr);
        REQUIRE CHECK_EQUAL(int(kStageFixedUpdate), int(fixedPlayer->GetPlayableController()->GetPrepareStage()));
        for (int frame = 0; frame < 2; ++frame)
        {
            const double frameClock = framePlayer->GetTime();
            const double fixedClock = fixedPlayer->GetTime();
            RunFrame();
            const TimeManager& time = GetTimeManager();
            const double frameDelta = time.GetDeltaTime();
            const double fixedDelta = GetFrameStats().fixedStepCount * double(time.GetFixedDeltaTime());
            CHECK(frameDelta > 0.0 && fixedDelta > 0.0);
            CHECK_CLOSE(frameDelta, framePlayer->GetTime() - frameClock, 1e-5);
            CHECK_CLOSE(fixedDelta, fixedPlayer->GetTime() - fixedClock, 1e-5);
        }
    }
}
