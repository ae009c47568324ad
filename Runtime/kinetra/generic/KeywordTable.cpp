#include "Runtime/kinetra/generic/KeywordTable.h"

namespace kinetra
{
namespace
{
const char* const kKinetraKeywordTexts[eLastString] = {
    "T", "Q", "S", "A", "B", "C", "D", "E", "X", "Y", "Z", "W",
    "Result", "Min", "Max", "Value", "MinMin", "MinMax", "MaxMin", "MaxMax", "In", "Out",
    "RangeA", "RangeB", "RangeC", "RangeD", "RangeE",
    "WeightA", "WeightB", "WeightC", "WeightD", "WeightE",
    "OutA", "OutB", "OutC", "OutD", "OutE",
    "Num", "Den", "Rem", "DampTime", "DeltaTime", "PreviousValue", "GravityWeight",
    "SrcRefX", "DstRefX", "SrcPivotX", "DstPivotX", "RefWeight", "PivotWeight", "XI", "XO",
    "Condition", "StateTime", "StateSpeed", "StateExitTime", "DoTransition", "NextStateStartTime",
    "TransitionDuration", "TransitionOffset", "TransitionStartTime", "StateMachineWeight",
    "TransitionTime", "BlendWeight", "StateWeight", "StabilizeFeet", "RootX",
    "LeftFoot.WeightT", "LeftFoot.WeightR", "RightFoot.WeightT", "RightFoot.WeightR",
    "ComputeSource", "LookAt", "LeftFootX", "RightFootX",
    "LeftFootSpeedT", "LeftFootSpeedQ", "RightFootSpeedT", "RightFootSpeedQ",
    "LeftFootStableT", "LeftFootStableQ", "RightFootStableT", "RightFootStableQ",
    "RootSpeedT", "RootSpeedQ", "RootStableT", "RootStableQ",
    "LeftFootProjX", "RightFootProjX", "PlantFeet", "LeftFootSafeX", "RightFootSafeX",
    "PositionX", "PositionY", "PositionZ", "QuaternionX", "QuaternionY", "QuaternionZ", "QuaternionW",
    "ScaleX", "ScaleY", "ScaleZ", "DynamicCurve",
};

void InitKinetraKeywordTable(KeywordEntry* table)
{
    for (int i = 0; i < eLastString; ++i)
    {
        table[i].hash = processCRC32(kKinetraKeywordTexts[i]);
        table[i].text = kKinetraKeywordTexts[i];
    }
}

struct KinetraKeywordTableHolder
{
    KeywordEntry entries[eLastString];
    KinetraKeywordTableHolder() { InitKinetraKeywordTable(entries); }
};
} // namespace

const KeywordEntry* ReserveKeywordTable()
{
    // A guarded static: the first callers from several threads wait for one initialisation.
    static const KinetraKeywordTableHolder holder;
    return holder.entries;
}

crc32 CRCKey(eString key)
{
    return ReserveKeywordTable()[key].hash;
}
} // namespace kinetra
