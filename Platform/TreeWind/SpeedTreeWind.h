/*
 * Defines the tree-wind object: a stored block of curves, scalars and option flags, plus private
 * run-time state for direction, strength, clock, oscillator increments and a shader table. A
 * caller fills the block directly, through Transfer or with CopySettingsFrom, then requests a wind
 * and calls Advance with a running time. Advance moves the current wind toward the request, works
 * out the oscillator increments and leaves the table for GetShaderTable. The oscillator totals
 * live with the caller, who passes them to ComputeOscillationTimes after an advance. The Transfer
 * templates hand over the stored block field by field, taking the numbered names from
 * SpeedTreeWindFieldName.
 */
#pragma once
// A small tree-wind simulation of our own: a parameter block that files
// carry, and a run-time state that eases the current direction and strength
// toward the requested ones and integrates oscillators whose frequencies the
// block gives. The object holds no pointers, so a byte copy is a full copy.
#include <cstdint>

// Names of the block's numbered fields ("Oscillation3_7", "m_afWhip_2" ...),
// kept for the life of the program.
enum class SpeedTreeWindNameList
{
    // This list is indexed 0 to 99; the Transfer methods index each of the others 0 to 9, one name
    // per curve sample.
    kOscillation, // 100 names, first digit outer
    kGlobalDistance,
    kGlobalDirectionAdherence,
    kDistance,
    kDirectionAdherence,
    kWhip,
    kRippleDistance,
    kTumbleFlip,
    kTumbleTwist,
    kTumbleDirectionAdherence,
    kTwitchThrow,
    kFrondRippleDistance,
};
// For kOscillation the index is row * 10 + sample, so 37 gives "Oscillation3_7". Elsewhere it is
// the sample number. The bare pointer goes straight into a transfer, which is why the strings must
// not be temporary.
const char* SpeedTreeWindFieldName(SpeedTreeWindNameList list, int index);

// Settings and run-time state share one object but are kept apart: the public fields are what
// Transfer stores, and the private ones change through requests and advances.
class SpeedTreeWind
{
public:
    // Both counts are tied to the stored layout and to the name lists. With an eleventh sample,
    // for instance, the transfer loops would ask for index 10 of lists that are numbered 0 to 9.
    static constexpr int kCurveSamples = 10;
    static constexpr int kOscillatorCount = 10;
    // 15 vectors of 4 floats. Vector n starts at float n * 4, so leaf 1 ripple, the ninth vector,
    // begins at float 32.
    static constexpr int kShaderTableFloats = 60;

    enum Option
    {
        // The values index m_abOptions and the name array in Transfer, and their order is the
        // order in which the flags are transferred. A new option therefore needs its name at the
        // same position in that array.
        GLOBAL_WIND,
        GLOBAL_PRESERVE_SHAPE,
        BRANCH_SIMPLE_1,
        BRANCH_DIRECTIONAL_1,
        BRANCH_DIRECTIONAL_FROND_1,
        BRANCH_TURBULENCE_1,
        BRANCH_WHIP_1,
        BRANCH_OSC_COMPLEX_1,
        BRANCH_SIMPLE_2,
        BRANCH_DIRECTIONAL_2,
        BRANCH_DIRECTIONAL_FROND_2,
        BRANCH_TURBULENCE_2,
        BRANCH_WHIP_2,
        BRANCH_OSC_COMPLEX_2,
        LEAF_RIPPLE_VERTEX_NORMAL_1,
        LEAF_RIPPLE_COMPUTED_1,
        LEAF_TUMBLE_1,
        LEAF_TWITCH_1,
        LEAF_OCCLUSION_1,
        LEAF_RIPPLE_VERTEX_NORMAL_2,
        LEAF_RIPPLE_COMPUTED_2,
        LEAF_TUMBLE_2,
        LEAF_TWITCH_2,
        LEAF_OCCLUSION_2,
        FROND_RIPPLE_ONE_SIDED,
        FROND_RIPPLE_TWO_SIDED,
        FROND_RIPPLE_ADJUST_LIGHTING,
        ROLLING,
        kOptionCount
    };

    // Settings of one branch level. Both levels use this type and therefore the same field names;
    // the name of the enclosing field tells them apart.
    struct SBranchWindLevel
    {
        float m_afDistance[kCurveSamples] = {};
        float m_afDirectionAdherence[kCurveSamples] = {};
        float m_afWhip[kCurveSamples] = {};
        float m_fTurbulence = 0.3f;
        float m_fTwitch = 0.75f;
        float m_fTwitchFreqScale = 0.3f;

        static const char* GetTypeString() { return "SBranchWindLevel"; }
        static bool MightContainPPtr() { return false; }
        template<class TransferFunction>
        void Transfer(TransferFunction& transfer);
    };

    // Settings of one leaf group: five sampled curves followed by scalars. The curves start at
    // zero, while the scalars carry non-zero defaults.
    struct SWindGroup
    {
        float m_afRippleDistance[kCurveSamples] = {};
        float m_afTumbleFlip[kCurveSamples] = {};
        float m_afTumbleTwist[kCurveSamples] = {};
        float m_afTumbleDirectionAdherence[kCurveSamples] = {};
        float m_afTwitchThrow[kCurveSamples] = {};
        float m_fTwitchSharpness = 20.0f;
        float m_fRollMaxScale = 1.0f;
        float m_fRollMinScale = 1.0f;
        float m_fRollSpeed = 0.3f;
        float m_fRollSeparation = 0.005f;
        float m_fLeewardScalar = 1.0f;

        static const char* GetTypeString() { return "SWindGroup"; }
        static bool MightContainPPtr() { return false; }
        template<class TransferFunction>
        void Transfer(TransferFunction& transfer);
    };

    // The main part of the stored block. The transfer visits the fields in the order declared
    // here, so keep the two in step when adding one. With its curves left at zero, a default block
    // gives the oscillators no frequency.
    struct SParams
    {
        float m_fStrengthResponse = 5.0f;
        float m_fDirectionResponse = 2.5f;
        float m_fAnchorOffset = 0.0f;
        float m_fAnchorDistanceScale = 1.0f;
        // Oscillator frequencies: row per oscillator, sampled by strength.
        float m_afOscillation[kOscillatorCount][kCurveSamples] = {};
        float m_fGlobalHeight = 50.0f;
        float m_fGlobalHeightExponent = 2.0f;
        float m_afGlobalDistance[kCurveSamples] = {};
        float m_afGlobalDirectionAdherence[kCurveSamples] = {};
        // Index 0 is stored as "BranchLevel1" and index 1 as "BranchLevel2"; the leaf groups below
        // are numbered the same way.
        SBranchWindLevel m_sBranch[2];
        SWindGroup m_sLeaf[2];
        float m_afFrondRippleDistance[kCurveSamples] = {};
        float m_fFrondRippleTile = 10.0f;
        float m_fFrondRippleLightingScalar = 1.0f;
        float m_fRollingNoiseSize = 0.005f;
        float m_fRollingNoiseTwist = 9.0f;
        float m_fRollingNoiseTurbulence = 32.0f;
        float m_fRollingNoisePeriod = 0.4f;
        float m_fRollingNoiseSpeed = 0.05f;
        float m_fRollingBranchFieldMin = 0.5f;
        float m_fRollingBranchLightingAdjust = 0.5f;
        float m_fRollingBranchVerticalOffset = -0.5f;
        float m_fRollingLeafRippleMin = 0.5f;
        float m_fRollingLeafTumbleMin = 0.5f;
        float m_fGustFrequency = 0.0f;
        float m_fGustStrengthMin = 0.5f;
        float m_fGustStrengthMax = 1.0f;
        float m_fGustDurationMin = 1.0f;
        float m_fGustDurationMax = 4.0f;
        float m_fGustRiseScalar = 1.0f;
        float m_fGustFallScalar = 1.0f;

        static const char* GetTypeString() { return "SParams"; }
        static bool MightContainPPtr() { return false; }
        template<class TransferFunction>
        void Transfer(TransferFunction& transfer);
    };

    // At rest: strength 0 and direction (1, 0, 0), current and requested.
    SpeedTreeWind();

    // The parameter block only; the run-time state stays this wind's.
    void CopySettingsFrom(const SpeedTreeWind& other);
    // x, y, z a unit direction, w the strength; reached over later advances.
    void SetDirectionAndStrength(const float directionAndStrength[4]);
    // False for a new wind, true once a different wind is requested, and false again when the
    // current values equal the request exactly, not merely nearly.
    bool InTransition() const;
    // enabled steps from the previous time and rebuilds the table; without it
    // the time is recorded and the table is still.
    void Advance(bool enabled, double time);
    // Moves the clock and leaves wind and table alone, so a pause does not become one huge step.
    // After a recorded time of 10.0, Advance at 10.1 integrates 0.1.
    void AdvanceWithoutUpdate(double time);
    // 15 vectors: vector, global, branch, twitch, whip, anchor, adherences,
    // turbulences, leaf 1 ripple/tumble/twitch, leaf 2 the same, frond ripple.
    const float* GetShaderTable() const { return m_afShaderTable; }
    // Adds the latest advance's ten increments.
    void ComputeOscillationTimes(float times[kOscillatorCount]) const;

    // The direction getters return pointers to three floats inside this object. They stay valid as
    // long as the wind does and show later changes, so copy the values to keep a snapshot.
    const float* GetRequestedDirection() const { return m_afRequestedDirection; }
    float GetRequestedStrength() const { return m_fRequestedStrength; }
    const float* GetCurrentDirection() const { return m_afCurrentDirection; }
    float GetCurrentStrength() const { return m_fCurrentStrength; }

    static const char* GetTypeString() { return "SpeedTreeWind"; }
    static bool MightContainPPtr() { return false; }
    // Covers the public fields only. Reading a block into a live wind leaves its current and
    // requested wind, its clock and its table untouched.
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);

    // The stored block.
    SParams m_sParams;
    // The anchor and the options lie outside m_sParams, so copying that struct alone would miss
    // them; CopySettingsFrom brings them along too.
    float m_afBranchWindAnchor[3] = {};
    float m_fMaxBranchLevel1Length = 0.0f;
    bool m_abOptions[kOptionCount] = {};

private:
    void StillTable();
    void BuildTable();

    // This group has no default initialisers, so a constructor must give each member a value
    // before anything reads it.
    float m_afCurrentDirection[3];
    float m_fCurrentStrength;
    float m_afRequestedDirection[3];
    float m_fRequestedStrength;
    // Held as double because steps are small differences of a growing clock. Near 100000 a float
    // resolves only about 0.008, half of a 1/60 step.
    double m_dLastTime;
    bool m_bHasTime;
    // The latest step's contribution for each oscillator, frequency times elapsed time: frequency
    // 10 over 0.5 gives 5. A disabled advance leaves nothing here to add.
    float m_afIncrements[kOscillatorCount];
    // Floats 0 to 2 hold the current direction and float 3 the current strength. The whole table
    // is zero for a new wind and after a disabled advance.
    float m_afShaderTable[kShaderTableFloats];
};

template<class TransferFunction>
void SpeedTreeWind::SBranchWindLevel::Transfer(TransferFunction& transfer)
{
    // The samples go out as separate named floats, not as an array, so no element count is
    // transferred with them.
    for (int i = 0; i < kCurveSamples; ++i)
        transfer.Transfer(m_afDistance[i], SpeedTreeWindFieldName(SpeedTreeWindNameList::kDistance, i));
    for (int i = 0; i < kCurveSamples; ++i)
        transfer.Transfer(m_afDirectionAdherence[i], SpeedTreeWindFieldName(SpeedTreeWindNameList::kDirectionAdherence, i));
    for (int i = 0; i < kCurveSamples; ++i)
        transfer.Transfer(m_afWhip[i], SpeedTreeWindFieldName(SpeedTreeWindNameList::kWhip, i));
    transfer.Transfer(m_fTurbulence, "m_fTurbulence");
    transfer.Transfer(m_fTwitch, "m_fTwitch");
    transfer.Transfer(m_fTwitchFreqScale, "m_fTwitchFreqScale");
}

template<class TransferFunction>
void SpeedTreeWind::SWindGroup::Transfer(TransferFunction& transfer)
{
    // The two arrays below pair up by position, and the literal 5 in the loop is their length.
    // Adding a curve means extending both arrays and that bound together, or a curve would be
    // stored under another's name.
    const SpeedTreeWindNameList lists[] = {SpeedTreeWindNameList::kRippleDistance, SpeedTreeWindNameList::kTumbleFlip,
                                           SpeedTreeWindNameList::kTumbleTwist,
                                           SpeedTreeWindNameList::kTumbleDirectionAdherence,
                                           SpeedTreeWindNameList::kTwitchThrow};
    float* curves[] = {m_afRippleDistance, m_afTumbleFlip, m_afTumbleTwist, m_afTumbleDirectionAdherence, m_afTwitchThrow};
    // One whole curve is finished before the next begins, which puts 50 floats ahead of the
    // scalars.
    for (int c = 0; c < 5; ++c)
        for (int i = 0; i < kCurveSamples; ++i)
            transfer.Transfer(curves[c][i], SpeedTreeWindFieldName(lists[c], i));
    transfer.Transfer(m_fTwitchSharpness, "m_fTwitchSharpness");
    transfer.Transfer(m_fRollMaxScale, "m_fRollMaxScale");
    transfer.Transfer(m_fRollMinScale, "m_fRollMinScale");
    transfer.Transfer(m_fRollSpeed, "m_fRollSpeed");
    transfer.Transfer(m_fRollSeparation, "m_fRollSeparation");
    transfer.Transfer(m_fLeewardScalar, "m_fLeewardScalar");
}

template<class TransferFunction>
void SpeedTreeWind::SParams::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(m_fStrengthResponse, "m_fStrengthResponse");
    transfer.Transfer(m_fDirectionResponse, "m_fDirectionResponse");
    transfer.Transfer(m_fAnchorOffset, "m_fAnchorOffset");
    transfer.Transfer(m_fAnchorDistanceScale, "m_fAnchorDistanceScale");
    // Row 3, sample 7 asks for name 3 * 10 + 7 = 37, matching the "first digit outer" order of the
    // list.
    for (int o = 0; o < kOscillatorCount; ++o)
        for (int i = 0; i < kCurveSamples; ++i)
            transfer.Transfer(m_afOscillation[o][i],
                              SpeedTreeWindFieldName(SpeedTreeWindNameList::kOscillation, o * kCurveSamples + i));
    transfer.Transfer(m_fGlobalHeight, "m_fGlobalHeight");
    transfer.Transfer(m_fGlobalHeightExponent, "m_fGlobalHeightExponent");
    for (int i = 0; i < kCurveSamples; ++i)
        transfer.Transfer(m_afGlobalDistance[i], SpeedTreeWindFieldName(SpeedTreeWindNameList::kGlobalDistance, i));
    for (int i = 0; i < kCurveSamples; ++i)
        transfer.Transfer(m_afGlobalDirectionAdherence[i],
                          SpeedTreeWindFieldName(SpeedTreeWindNameList::kGlobalDirectionAdherence, i));
    // These names separate the two levels and the two groups, whose inner fields are named
    // identically.
    transfer.Transfer(m_sBranch[0], "BranchLevel1");
    transfer.Transfer(m_sBranch[1], "BranchLevel2");
    transfer.Transfer(m_sLeaf[0], "LeafGroup1");
    transfer.Transfer(m_sLeaf[1], "LeafGroup2");
    for (int i = 0; i < kCurveSamples; ++i)
        transfer.Transfer(m_afFrondRippleDistance[i], SpeedTreeWindFieldName(SpeedTreeWindNameList::kFrondRippleDistance, i));
    transfer.Transfer(m_fFrondRippleTile, "m_fFrondRippleTile");
    transfer.Transfer(m_fFrondRippleLightingScalar, "m_fFrondRippleLightingScalar");
    transfer.Transfer(m_fRollingNoiseSize, "m_fRollingNoiseSize");
    transfer.Transfer(m_fRollingNoiseTwist, "m_fRollingNoiseTwist");
    transfer.Transfer(m_fRollingNoiseTurbulence, "m_fRollingNoiseTurbulence");
    transfer.Transfer(m_fRollingNoisePeriod, "m_fRollingNoisePeriod");
    transfer.Transfer(m_fRollingNoiseSpeed, "m_fRollingNoiseSpeed");
    transfer.Transfer(m_fRollingBranchFieldMin, "m_fRollingBranchFieldMin");
    transfer.Transfer(m_fRollingBranchLightingAdjust, "m_fRollingBranchLightingAdjust");
    transfer.Transfer(m_fRollingBranchVerticalOffset, "m_fRollingBranchVerticalOffset");
    transfer.Transfer(m_fRollingLeafRippleMin, "m_fRollingLeafRippleMin");
    transfer.Transfer(m_fRollingLeafTumbleMin, "m_fRollingLeafTumbleMin");
    transfer.Transfer(m_fGustFrequency, "m_fGustFrequency");
    transfer.Transfer(m_fGustStrengthMin, "m_fGustStrengthMin");
    transfer.Transfer(m_fGustStrengthMax, "m_fGustStrengthMax");
    transfer.Transfer(m_fGustDurationMin, "m_fGustDurationMin");
    transfer.Transfer(m_fGustDurationMax, "m_fGustDurationMax");
    transfer.Transfer(m_fGustRiseScalar, "m_fGustRiseScalar");
    transfer.Transfer(m_fGustFallScalar, "m_fGustFallScalar");
}

// The option flags follow one another byte by byte, with no alignment after.
template<class TransferFunction>
void SpeedTreeWind::Transfer(TransferFunction& transfer)
{
    // Indexed by Option. The array has kOptionCount entries, so an option added to the enum
    // without a string here would compile and leave a null name at the end.
    static const char* const kOptionNames[kOptionCount] = {
        "GLOBAL_WIND", "GLOBAL_PRESERVE_SHAPE", "BRANCH_SIMPLE_1", "BRANCH_DIRECTIONAL_1",
        "BRANCH_DIRECTIONAL_FROND_1", "BRANCH_TURBULENCE_1", "BRANCH_WHIP_1", "BRANCH_OSC_COMPLEX_1",
        "BRANCH_SIMPLE_2", "BRANCH_DIRECTIONAL_2", "BRANCH_DIRECTIONAL_FROND_2", "BRANCH_TURBULENCE_2",
        "BRANCH_WHIP_2", "BRANCH_OSC_COMPLEX_2", "LEAF_RIPPLE_VERTEX_NORMAL_1", "LEAF_RIPPLE_COMPUTED_1",
        "LEAF_TUMBLE_1", "LEAF_TWITCH_1", "LEAF_OCCLUSION_1", "LEAF_RIPPLE_VERTEX_NORMAL_2",
        "LEAF_RIPPLE_COMPUTED_2", "LEAF_TUMBLE_2", "LEAF_TWITCH_2", "LEAF_OCCLUSION_2",
        "FROND_RIPPLE_ONE_SIDED", "FROND_RIPPLE_TWO_SIDED", "FROND_RIPPLE_ADJUST_LIGHTING", "ROLLING"};
    transfer.Transfer(m_sParams, "m_sParams");
    // The anchor is stored as three separately named floats, in the same style as the curve
    // samples.
    transfer.Transfer(m_afBranchWindAnchor[0], "BranchWindAnchor0");
    transfer.Transfer(m_afBranchWindAnchor[1], "BranchWindAnchor1");
    transfer.Transfer(m_afBranchWindAnchor[2], "BranchWindAnchor2");
    transfer.Transfer(m_fMaxBranchLevel1Length, "m_fMaxBranchLevel1Length");
    for (int i = 0; i < kOptionCount; ++i)
        transfer.Transfer(m_abOptions[i], kOptionNames[i]);
}
