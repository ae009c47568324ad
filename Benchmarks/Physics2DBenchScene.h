#pragma once
// The scenes and queries of the 2D physics benchmark, free of any solver's
// API: our solver's benchmark and the libbox2d peer both build from it, so
// they step the same boxes and ask the same questions.
#include <cstdint>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace Physics2DBenchScene
{
    const float kTimeStep = 1.0f / 60.0f;
    const int kVelocityIterations = 8;
    const int kPositionIterations = 3;
    const int kSteps = 1000;
    const int kQueries = 100000;
    const float kHalfSize = 0.5f;
    const float kGravityY = -10.0f;
    const float kFriction = 0.6f;
    const float kDensity = 1.0f;
    // Spacing between neighbouring pyramids.
    const float kPyramidGap = 4.0f;

    struct Box
    {
        float x, y;
    };

    // A static ground box of half-height 1 whose top is at y = 0, and
    // dynamic boxes of half-size kHalfSize resting in pyramids on it.
    struct Scene
    {
        const char* name;
        float groundHalfWidth;
        std::vector<Box> boxes;
        float minX, maxX, maxY;
    };

    inline Scene Pyramids(const char* name, int count, int layers)
    {
        Scene scene;
        scene.name = name;
        const float width = float(layers) * 2.0f * kHalfSize;
        const float total = float(count) * width + float(count - 1) * kPyramidGap;
        scene.minX = -0.5f * total;
        scene.maxX = 0.5f * total;
        scene.maxY = float(layers) * 2.0f * kHalfSize;
        scene.groundHalfWidth = 0.5f * total + 10.0f;
        for (int p = 0; p < count; ++p)
        {
            const float left = scene.minX + float(p) * (width + kPyramidGap) + kHalfSize;
            for (int row = 0; row < layers; ++row)
                for (int i = 0; i < layers - row; ++i)
                    scene.boxes.push_back({left + (float(i) + 0.5f * float(row)) * 2.0f * kHalfSize,
                                           kHalfSize + float(row) * 2.0f * kHalfSize});
        }
        return scene;
    }

    inline std::vector<Scene> AllScenes()
    {
        return {Pyramids("pyramid-20", 1, 20), Pyramids("pyramids-20x10", 20, 10)};
    }

    // The same pseudo-random stream on both sides.
    struct Random
    {
        uint32_t state = 12345u;
        float Next()
        {
            state = state * 1664525u + 1013904223u;
            return float(state >> 8) * (1.0f / 16777216.0f);
        }
    };

    struct Segment
    {
        float x1, y1, x2, y2;
    };

    // Rays from above the scene down through it to below the ground.
    inline std::vector<Segment> Rays(const Scene& scene)
    {
        Random random;
        std::vector<Segment> rays(kQueries);
        for (Segment& ray : rays)
        {
            float x = scene.minX + (scene.maxX - scene.minX) * random.Next();
            float dx = (random.Next() - 0.5f) * 4.0f;
            ray = {x, scene.maxY + 2.0f, x + dx, -0.5f};
        }
        return rays;
    }

    struct Area
    {
        float lowerX, lowerY, upperX, upperY;
    };

    // 2 x 2 boxes scattered over the scene.
    inline std::vector<Area> Areas(const Scene& scene)
    {
        Random random;
        random.state = 67890u;
        std::vector<Area> areas(kQueries);
        for (Area& area : areas)
        {
            float x = scene.minX + (scene.maxX - scene.minX) * random.Next();
            float y = scene.maxY * random.Next();
            area = {x - 1.0f, y - 1.0f, x + 1.0f, y + 1.0f};
        }
        return areas;
    }

    // Where a box came to rest. Each solver settles a scene its own way, and
    // which hits a closest-hit cast reports depends on the broad-phase tree
    // its settling grew, so casts and queries run on a fresh world of the
    // boxes at one side's rest poses, built the same on both sides: the same
    // boxes inserted in the same order into the same kind of tree.
    struct Pose
    {
        float x, y, angle;
    };
    using ScenePoses = std::map<std::string, std::vector<Pose>>;

    // Where box i of the scene starts: its place in the pyramid, or its pose
    // when poses are given.
    inline Pose StartOf(const Scene& scene, size_t i, const std::vector<Pose>* poses)
    {
        return poses != nullptr ? (*poses)[i] : Pose{scene.boxes[i].x, scene.boxes[i].y, 0.0f};
    }

    // "<scene> <boxes>" then "<x> <y> <angle>" for each box, in hexadecimal
    // floats so that they read back exact.
    inline bool WritePoses(const char* path, const ScenePoses& poses)
    {
        FILE* file = std::fopen(path, "w");
        if (file == nullptr)
            return false;
        bool written = true;
        for (const auto& [name, boxes] : poses)
        {
            written = written && std::fprintf(file, "%s %zu\n", name.c_str(), boxes.size()) > 0;
            for (const Pose& pose : boxes)
                written = written && std::fprintf(file, "%a %a %a\n", pose.x, pose.y, pose.angle) > 0;
        }
        return std::fclose(file) == 0 && written;
    }

    // False when the file cannot be read or a scene's list is cut short.
    inline bool ReadPoses(const char* path, ScenePoses& poses)
    {
        FILE* file = std::fopen(path, "r");
        if (file == nullptr)
            return false;
        const size_t kMostBoxes = 1000000;
        char name[64];
        size_t count = 0;
        bool whole = true;
        while (whole && std::fscanf(file, "%63s %zu", name, &count) == 2)
        {
            whole = count <= kMostBoxes;
            std::vector<Pose>& boxes = poses[name];
            for (size_t i = 0; whole && i < count; ++i)
            {
                Pose pose;
                whole = std::fscanf(file, "%a %a %a", &pose.x, &pose.y, &pose.angle) == 3;
                boxes.push_back(pose);
            }
        }
        whole = whole && std::feof(file);
        std::fclose(file);
        return whole && !poses.empty();
    }
}
