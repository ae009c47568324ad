/*
 * Turns each particle's age and random seed into a position along the sprite sheet. The frame
 * curve, repeated by cycles, gives a fraction that spans either the whole sheet (type 0) or a
 * single row (type 1). Random values derive from the seed, so a particle keeps its row for life.
 */
#include "Runtime/ParticleSystem/Modules/UVModule.h"
#include "Runtime/ParticleSystem/ParticleSystemParticles.h"

namespace
{
    // Separate offsets keep the frame and row draws of one particle from using the same random
    // value.
    const uint32_t kFrameSeedOffset = 0x13740583u;
    const uint32_t kRowSeedOffset = 0xAF502044u;
}

void UVModule::Update(const ParticleSystemParticles& particles, float* sheetIndex, size_t from, size_t to) const
{
    if (animationType != 0 && animationType != 1)
        return;
    // A script may store fewer than one tile; the sheet still has one.
    const int columns = std::max(1, tilesX);
    const int rows = std::max(1, tilesY);
    // The columns cancel out, leaving 1 / rows: 0.25 for four rows.
    const float rowShare = (1.0F / (float(columns) * float(rows))) * float(columns);
    const float fixedRow = std::floor(float(rows) * (float(rowIndex) * rowShare));
    for (size_t i = from; i < to; ++i)
    {
        const uint32_t seed = particles.randomSeed[i];
        const float t = particles.agePercent[i] * 0.01F;
        const float frame = frameOverTime.Evaluate(t, GenerateRandom(seed + kFrameSeedOffset)) * cycles;
        // Keeps only the part within the current cycle: 0.6 of the curve times 3 cycles is 1.8,
        // which gives 0.8.
        const float f = frame - std::floor(frame);
        if (animationType == 0)
        {
            sheetIndex[i] = f;
            continue;
        }
        // A random value of exactly 1 would pick the row past the last.
        const float row = randomRow ? std::min(std::floor(GenerateRandom(seed + kRowSeedOffset) * float(rows)), float(rows - 1))
                                    : fixedRow;
        // Row 1 of four starts at 0.25; with f = 0.5 the result is 0.375, halfway along that row.
        const float start = row * rowShare;
        sheetIndex[i] = (1.0F - f) * start + f * (start + rowShare);
    }
}
