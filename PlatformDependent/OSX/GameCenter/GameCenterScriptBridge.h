#pragma once
// How Game Center results reach the scripts: every callback is one
// GcScriptCall handed to the installed bridge. The player's bridge turns it
// into a static call of GameCenterPlatform (or an instance call on a script
// leaderboard) with the records in the managed layout; tests install a
// recording bridge.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// What the service's picture becomes: the size and format of the texture the
// scripts receive. The local user's picture is made into an engine texture
// when a script asks for it; pictures handed over through callbacks reach
// the scripts as null.
struct GcTexture
{
    int width = 0;
    int height = 0;
    int format = 0;
    int imageCount = 0;
    // The platform image was drawn and loaded into it.
    bool hasPixels = false;
};
typedef std::shared_ptr<const GcTexture> GcTextureRef;

// The records in native form, field for field as the scripts see them.
struct GcUserProfile
{
    std::string userName;
    std::string userID;
    int isFriend = 0;
    GcTextureRef image;
};

struct GcAchievementDescriptionRecord
{
    std::string identifier;
    std::string title;
    std::string achievedDescription;
    std::string unachievedDescription;
    int hidden = 0;
    int points = 0;
};

struct GcAchievementRecord
{
    std::string identifier;
    double percentCompleted = 0;
    int completed = 0;
    int hidden = 0;
    int lastReportedDate = 0;
};

struct GcScoreRecord
{
    std::string leaderboardID;
    int valueLow = 0;
    int valueHigh = 0;
    int date = 0;
    std::string formattedValue;
    std::string playerID;
    int rank = 0;
};

// A script object kept for later calls (a bridge-issued handle; 0 = none).
typedef std::uint64_t GcScriptObjectHandle;

struct GcScriptCall
{
    enum Kind
    {
        kNoArgument,
        kInt,
        kUserProfileAndIndex,
        kDescriptionAndIndex,
        kTextureAndIndex,
        kAchievementArray,
        kScoreArray,
        kScore,
        kUnsigned,
        kString
    };

    const char* name = nullptr;
    Kind kind = kNoArgument;
    // The int argument, or the index that follows a record or texture.
    int value = 0;
    // 0: a static method of GameCenterPlatform; else the object's method.
    GcScriptObjectHandle target = 0;
    GcUserProfile profile;
    GcAchievementDescriptionRecord description;
    GcTextureRef texture;
    std::vector<GcAchievementRecord> achievements;
    std::vector<GcScoreRecord> scores;
    GcScoreRecord score;
    std::uint32_t unsignedValue = 0;
    std::string text;
};

class GameCenterScriptBridge
{
public:
    virtual ~GameCenterScriptBridge() = default;
    // The player calls it on the main thread only (GameCenterCallbacks
    // queues what a service thread answers).
    virtual void Deliver(const GcScriptCall& call) = 0;
    // Keeps a script object alive and reachable across threads.
    virtual GcScriptObjectHandle KeepObject(void* scriptObject) = 0;
    virtual void ReleaseObject(GcScriptObjectHandle handle) = 0;
};

namespace GameCenter
{
    // Null restores the player's own bridge.
    void SetScriptBridge(GameCenterScriptBridge* bridge);
    GameCenterScriptBridge& GetScriptBridge();
    // The player's bridge over the script runtime.
    GameCenterScriptBridge& GetMonoScriptBridge();
    // The script domain a bridge call made off the main thread attaches to;
    // captured once, when the local user is first created.
    void CaptureScriptingDomain();
}
