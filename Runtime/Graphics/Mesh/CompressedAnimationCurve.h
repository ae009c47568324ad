#pragma once
// The compact stored form of one rotation curve of an animation clip: key
// times in hundredths of a second, each key value in 32 bits, tangents in 6
// bits per component, and the animated object's path.
#include "Runtime/Core/Containers/String.h"
#include "Runtime/Graphics/Mesh/PackedBitVector.h"
#include "Runtime/Math/AnimationCurve.h"

class CompressedAnimationCurve
{
public:
    typedef AnimationCurveTpl<Quaternionf> QuaternionCurve;

    void CompressQuatCurve(const QuaternionCurve& curve, const core::string& path);
    // False, with an error and the curve unchanged, when the stored key and
    // tangent counts disagree.
    bool DecompressQuatCurve(QuaternionCurve& curve, core::string& path) const;
    void CompressTimeKeys(const QuaternionCurve& curve);
    bool DecompressTimeKeys(QuaternionCurve& curve) const;

    static const char* GetTypeString() { return "CompressedAnimationCurve"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_Path, "m_Path");
        transfer.Transfer(m_Times, "m_Times");
        transfer.Transfer(m_Values, "m_Values");
        transfer.Transfer(m_Slopes, "m_Slopes");
        transfer.Transfer(m_PreInfinity, "m_PreInfinity");
        transfer.Transfer(m_PostInfinity, "m_PostInfinity");
    }

    PackedIntVector m_Times;
    PackedQuatVector m_Values;
    PackedFloatVector m_Slopes;
    int m_PreInfinity = 0;
    int m_PostInfinity = 0;
    core::string m_Path;
};
