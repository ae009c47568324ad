/*
 * Converts the native records into structs whose bytes match the managed value types. The
 * ToManaged overloads fill the fields by position, making script strings through the function the
 * caller passes, and the assertions below stop the build if an offset or size drifts. A field that
 * is added or moved must change in the struct, its converter and its assertion together.
 */
#pragma once
// The records as the scripts' value types lay them out in a 64-bit process:
// sequential fields, strings and objects as 8-byte references. Arrays of
// them are copied element by element into managed arrays.
#include "PlatformDependent/OSX/GameCenter/GameCenterScriptBridge.h"
#include "Runtime/Scripting/Backend/ScriptingTypes.h"
#include <cstddef>
#include <cstdint>

// Two references take 16 bytes and isFriend 4; 4 bytes of padding then put image at 24.
struct GcUserProfileData
{
    MonoString* userName;
    MonoString* userID;
    std::int32_t isFriend;
    MonoObject* image;
};

// Unlike in the native record, an image reference sits between title and the descriptions, so five
// references put hidden at 40.
struct GcAchievementDescriptionData
{
    MonoString* identifier;
    MonoString* title;
    MonoObject* image;
    MonoString* achievedDescription;
    MonoString* unachievedDescription;
    std::int32_t hidden;
    std::int32_t points;
};

// The fields end at 28; the double's alignment rounds the size up to 32.
struct GcAchievementData
{
    MonoString* identifier;
    double percentCompleted;
    std::int32_t completed;
    std::int32_t hidden;
    std::int32_t lastReportedDate;
};

// valueLow at 8 and valueHigh at 12 are the halves of one 64-bit score. The date ends at 20, so 4
// bytes of padding precede formattedValue at 24.
struct GcScoreData
{
    MonoString* leaderboardID;
    std::int32_t valueLow;
    std::int32_t valueHigh;
    std::int32_t date;
    MonoString* formattedValue;
    MonoString* playerID;
    std::int32_t rank;
};

static_assert(sizeof(void*) == 8, "the records follow the 64-bit managed layout");
static_assert(offsetof(GcUserProfileData, image) == 24 && sizeof(GcUserProfileData) == 32, "GcUserProfileData");
static_assert(offsetof(GcAchievementDescriptionData, hidden) == 40 && sizeof(GcAchievementDescriptionData) == 48,
              "GcAchievementDescriptionData");
static_assert(offsetof(GcAchievementData, percentCompleted) == 8 && offsetof(GcAchievementData, lastReportedDate) == 24 &&
                  sizeof(GcAchievementData) == 32,
              "GcAchievementData");
static_assert(offsetof(GcScoreData, valueLow) == 8 && offsetof(GcScoreData, formattedValue) == 24 &&
                  offsetof(GcScoreData, rank) == 40 && sizeof(GcScoreData) == 48,
              "GcScoreData");

// Each converter takes the function that makes a script string from UTF-8.
template<class MakeString>
GcUserProfileData ToManaged(const GcUserProfile& profile, MonoObject* image, MakeString makeString)
{
    // A braced list is evaluated left to right, so userName is made before userID. The picture
    // comes from the image argument; profile.image is not looked at.
    return GcUserProfileData{makeString(profile.userName), makeString(profile.userID), profile.isFriend, image};
}

template<class MakeString>
GcAchievementDescriptionData ToManaged(const GcAchievementDescriptionRecord& record, MakeString makeString)
{
    // The image follows in its own call.
    return GcAchievementDescriptionData{makeString(record.identifier), makeString(record.title), nullptr,
                                        makeString(record.achievedDescription), makeString(record.unachievedDescription),
                                        record.hidden, record.points};
}

template<class MakeString>
GcAchievementData ToManaged(const GcAchievementRecord& record, MakeString makeString)
{
    return GcAchievementData{makeString(record.identifier), record.percentCompleted, record.completed, record.hidden,
                             record.lastReportedDate};
}

template<class MakeString>
GcScoreData ToManaged(const GcScoreRecord& record, MakeString makeString)
{
    // Strings are made in field order: leaderboardID, formattedValue, playerID.
    return GcScoreData{makeString(record.leaderboardID), record.valueLow, record.valueHigh, record.date,
                       makeString(record.formattedValue), makeString(record.playerID), record.rank};
}
