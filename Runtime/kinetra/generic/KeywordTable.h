#pragma once
// The built-in keywords whose name hashes the animation core itself looks up.
#include "Runtime/kinetra/generic/Crc32.h"

namespace kinetra
{
enum eString
{
    eT, eQ, eS, eA, eB, eC, eD, eE, eX, eY, eZ, eW,
    eResult, eMin, eMax, eValue, eMinMin, eMinMax, eMaxMin, eMaxMax, eIn, eOut,
    eRangeA, eRangeB, eRangeC, eRangeD, eRangeE,
    eWeightA, eWeightB, eWeightC, eWeightD, eWeightE,
    eOutA, eOutB, eOutC, eOutD, eOutE,
    eNum, eDen, eRem, eDampTime, eDeltaTime, ePreviousValue, eGravityWeight,
    eSrcRefX, eDstRefX, eSrcPivotX, eDstPivotX, eRefWeight, ePivotWeight, eXI, eXO,
    eCondition, eStateTime, eStateSpeed, eStateExitTime, eDoTransition, eNextStateStartTime,
    eTransitionDuration, eTransitionOffset, eTransitionStartTime, eStateMachineWeight,
    eTransitionTime, eBlendWeight, eStateWeight, eStabilizeFeet, eRootX,
    eLeftFootWeightT, eLeftFootWeightR, eRightFootWeightT, eRightFootWeightR,
    eComputeSource, eLookAt, eLeftFootX, eRightFootX,
    eLeftFootSpeedT, eLeftFootSpeedQ, eRightFootSpeedT, eRightFootSpeedQ,
    eLeftFootStableT, eLeftFootStableQ, eRightFootStableT, eRightFootStableQ,
    eRootSpeedT, eRootSpeedQ, eRootStableT, eRootStableQ,
    eLeftFootProjX, eRightFootProjX, ePlantFeet, eLeftFootSafeX, eRightFootSafeX,
    ePositionX, ePositionY, ePositionZ, eQuaternionX, eQuaternionY, eQuaternionZ, eQuaternionW,
    eScaleX, eScaleY, eScaleZ, eDynamicCurve,
    eLastString
};
static_assert(eLastString == 103, "the keyword table has 103 entries");

struct KeywordEntry
{
    crc32 hash;
    const char* text;
};

// Fills the table on first use (safe from several threads at once) and returns it.
const KeywordEntry* ReserveKeywordTable();
// Hash of a built-in keyword; key must be below eLastString.
crc32 CRCKey(eString key);
} // namespace kinetra
