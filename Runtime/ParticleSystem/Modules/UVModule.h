/*
 * Holds the settings that map a particle's age to a tile, with their serialization and range
 * checks. Update only reads them, and writes its results to an array supplied by the caller, so
 * the module keeps no state per particle.
 */
#pragma once
// Texture-sheet animation: which tile of a sprite sheet each particle shows.
#include "Runtime/ParticleSystem/ParticleSystemCurves.h"
#include "Runtime/ParticleSystem/ParticleSystemModule.h"
#include <algorithm>
#include <cmath>
#include <cstddef>

class ParticleSystemParticles;

class UVModule : public ParticleSystemModule
{
public:
    UVModule()
        : ParticleSystemModule(false), tilesX(1), tilesY(1), animationType(0), rowIndex(0), cycles(1.0F), randomRow(true)
    {
    }
    static const char* GetTypeString() { return "UVModule"; }
    // None of the fields refers to another object.
    static bool MightContainPPtr() { return false; }

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        ParticleSystemModule::Transfer(transfer);
        transfer.Transfer(frameOverTime, "frameOverTime");
        transfer.Transfer(tilesX, "tilesX");
        transfer.Transfer(tilesY, "tilesY");
        transfer.Transfer(animationType, "animationType");
        transfer.Transfer(rowIndex, "rowIndex");
        transfer.Transfer(cycles, "cycles");
        transfer.Transfer(randomRow, "randomRow");
        transfer.Align();
    }

    void CheckConsistency()
    {
        animationType = std::clamp(animationType, 0, 1);
        // Must come before the rowIndex clamp below, which needs tilesY to be at least 1 for a
        // valid range.
        tilesX = std::max(1, tilesX);
        tilesY = std::max(1, tilesY);
        // Only whole cycles are kept, and at least one: 2.7 becomes 2, while 0.3 becomes 1.
        cycles = cycles > 1.0F ? std::floor(cycles) : 1.0F;
        rowIndex = std::clamp(rowIndex, 0, tilesY - 1);
        frameOverTime.SetScalar(std::clamp(frameOverTime.scalar, 0.0F, 1.0F));
    }

    // Each particle's position along the sheet, in [0, 1), into
    // sheetIndex[from, to).
    void Update(const ParticleSystemParticles& particles, float* sheetIndex, size_t from, size_t to) const;

    MinMaxCurve frameOverTime;
    int tilesX;
    int tilesY;
    // 0 runs through the whole sheet, 1 stays within one row; Update writes nothing for other
    // values.
    int animationType;
    // Read only for animationType 1 with randomRow off.
    int rowIndex;
    float cycles;
    bool randomRow;
};
