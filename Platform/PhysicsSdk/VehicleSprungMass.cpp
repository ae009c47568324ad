/*
 * Splits a body's mass over its wheels so that the shares add up to the total and balance at the
 * centre of mass, seen along gravity. Wheel positions become coordinates relative to that centre,
 * and a small linear system is solved for the shares, first over the whole plane, then along one
 * axis if the wheels do not span it. A share that is negative or not finite discards the whole
 * solution and gives even shares.
 */
#include "Platform/PhysicsSdk/VehicleSprungMass.h"

#include <cmath>
#include <utility>

namespace physicssdk
{
    namespace
    {
        float sprungAxisValue(const Vec3& v, uint32_t axis) { return axis == 0 ? v.x : (axis == 1 ? v.y : v.z); }

        // Minimum-norm solution of A m = b with rows (1, ..., 1), (u_i), (v_i)
        // when `rows` is 3, or the first two rows when it is 2.
        bool sprungMinimumNorm(uint32_t count, const double* u, const double* v, double total, double cu, double cv, int rows, float* out)
        {
            // The null first entry stands for the row of ones; each use tests for row 0 before
            // indexing it.
            const double* row[3] = {nullptr, u, v};
            double b[3] = {total, total * cu, total * cv};
            double g[3][3] = {};
            for (int r = 0; r < rows; ++r)
                for (int c = 0; c < rows; ++c)
                {
                    // G is A times its transpose, so at most three unknowns remain however many
                    // wheels there are.
                    double sum = 0.0;
                    for (uint32_t i = 0; i < count; ++i)
                        sum += (r == 0 ? 1.0 : row[r][i]) * (c == 0 ? 1.0 : row[c][i]);
                    g[r][c] = sum;
                }
            // Solve G y = b by Gaussian elimination with partial pivoting.
            double scale = 0.0;
            for (int r = 0; r < rows; ++r)
                scale = std::fmax(scale, std::fabs(g[r][r]));
            for (int k = 0; k < rows; ++k)
            {
                int pivot = k;
                for (int r = k + 1; r < rows; ++r)
                    if (std::fabs(g[r][k]) > std::fabs(g[pivot][k]))
                        pivot = r;
                // Written as a negated comparison so that a NaN pivot also counts as singular. The
                // limit scales with the largest diagonal entry.
                if (!(std::fabs(g[pivot][k]) > 1e-9 * scale))
                    return false;
                if (pivot != k)
                {
                    for (int c = 0; c < rows; ++c)
                        std::swap(g[k][c], g[pivot][c]);
                    std::swap(b[k], b[pivot]);
                }
                for (int r = k + 1; r < rows; ++r)
                {
                    double f = g[r][k] / g[k][k];
                    for (int c = k; c < rows; ++c)
                        g[r][c] -= f * g[k][c];
                    b[r] -= f * b[k];
                }
            }
            double y[3] = {};
            for (int k = rows - 1; k >= 0; --k)
            {
                double sum = b[k];
                for (int c = k + 1; c < rows; ++c)
                    sum -= g[k][c] * y[c];
                y[k] = sum / g[k][k];
            }
            for (uint32_t i = 0; i < count; ++i)
            {
                // Each mass is y applied to that wheel's column. For wheels at -1 and 2 and a
                // total of 1500, y is about (833.3, -166.7), giving 1000 and 500.
                double m = y[0];
                for (int r = 1; r < rows; ++r)
                    m += y[r] * row[r][i];
                out[i] = float(m);
            }
            return true;
        }
    }

    void computeSprungMasses(uint32_t count, const Vec3* offsets, const Vec3& centreOfMass, float totalMass, uint32_t gravityAxis,
                             float* sprungMasses)
    {
        if (count == 0 || offsets == nullptr || sprungMasses == nullptr)
            return;
        const float even = totalMass / float(count);
        // More than 64 wheels leave this false and so get even shares.
        bool solved = count == 1;
        if (count == 1)
            sprungMasses[0] = totalMass;
        else if (count <= 64)
        {
            // Coordinates in the plane across gravity, relative to the centre.
            uint32_t a = (gravityAxis + 1) % 3, b = (gravityAxis + 2) % 3;
            double u[64], v[64];
            double cu = 0.0, cv = 0.0;
            for (uint32_t i = 0; i < count; ++i)
            {
                u[i] = double(sprungAxisValue(offsets[i], a)) - sprungAxisValue(centreOfMass, a);
                v[i] = double(sprungAxisValue(offsets[i], b)) - sprungAxisValue(centreOfMass, b);
            }
            solved = sprungMinimumNorm(count, u, v, totalMass, cu, cv, 3, sprungMasses);
            if (!solved)
            {
                // Wheels on one line: balance along it.
                double su = 0.0, sv = 0.0;
                // Spread is measured from the first wheel, not from the centre, so a line of
                // wheels lying off-centre does not pass for a spread.
                for (uint32_t i = 0; i < count; ++i)
                {
                    su += (u[i] - u[0]) * (u[i] - u[0]);
                    sv += (v[i] - v[0]) * (v[i] - v[0]);
                }
                solved = sprungMinimumNorm(count, su >= sv ? u : v, nullptr, totalMass, 0.0, 0.0, 2, sprungMasses);
            }
        }
        // Runs after either solve, because a centre outside the wheels yields a finite but
        // negative mass.
        for (uint32_t i = 0; solved && i < count; ++i)
            if (!(sprungMasses[i] >= 0.0f) || !std::isfinite(sprungMasses[i]))
                solved = false;
        if (!solved)
            for (uint32_t i = 0; i < count; ++i)
                sprungMasses[i] = even;
    }
}
