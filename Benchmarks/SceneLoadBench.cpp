// Loading a generated scene of 10,000 objects (5,000 game objects, each with
// a transform, half of them children) with the scene manager's synchronous
// load, against a raw read() of the same file into memory. The file is
// written first and read once before timing, so both sides run on a warm
// page cache. Each side is timed 10 times; the medians are printed:
//   bench scene-load: <read / ours> (±<spread>; ours <ms> ms, read <ms> ms)
//   bench scene-load-frames: <read / ours>, the same load driven by frames without pause
// with the time per object of each as a figure line. Target: the load within
// 100 times the raw read, a ratio of at least 0.01. The synchronous load's
// drain waits for the loading thread between its steps; the second line
// drives the same load from frames that follow each other without pause.
// Then how the synchronous load grows with the scene, at 1,000, 10,000 and
// 100,000 objects of the same kind:
//   figure scene-load-<n>: <us per object> us
//   bench scene-load-growth: <cost at 1,000 / cost at 100,000> (...)
#include "Benchmarks/BenchGrowth.h"
#include "Benchmarks/BenchLine.h"
#include "Runtime/BaseClasses/ClassRegistration/ObjectModelStartup.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/File/AsyncReadManagerThreaded.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/PreloadManager/PreloadManager.h"
#include "Runtime/SceneManager/NorvoScene.h"
#include "Runtime/SceneManager/RuntimeSceneManager.h"
#include "Runtime/Serialize/PathNamePersistentManager.h"
#include "Runtime/Serialize/testing/ObjectFileWriter.h"
#include "Runtime/Utilities/RegisterRuntimeInitializeAndCleanup.h"
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{
    const int kGameObjects = 5000;
    const int kRounds = 10;
    const int kGrowthPasses = kMinBenchRounds;

    double Milliseconds(std::chrono::steady_clock::time_point start)
    {
        return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    }

    double Median(std::vector<double> values)
    {
        std::sort(values.begin(), values.end());
        return (values[values.size() / 2 - 1] + values[values.size() / 2]) / 2.0;
    }

    Object* Make(ClassIDType classID)
    {
        Object* object = Object::Produce(classID, 0, kMemBaseObject, kObjectCreationMainThread);
        object->Reset();
        object->AwakeFromLoad(kAwakeDefault);
        return object;
    }

    // A scene file of pairs of a root and its child, every game object with
    // a transform, known to the persistent manager by its level name.
    struct BenchScene
    {
        int gameObjects;
        std::string levelName;
        std::string scenePath;
        std::string filePath;

        int Objects() const { return 2 * gameObjects; }
    };

    BenchScene SceneOf(int gameObjects, const std::string& folder)
    {
        const std::string tag = std::to_string(2 * gameObjects);
        return {gameObjects, "benchlevel-" + tag, "Assets/Bench" + tag + ".scene",
                (std::filesystem::path(folder) / ("norvo-bench-scene-level-" + tag)).string()};
    }

    bool WriteScene(const BenchScene& scene)
    {
        SerializedFileBuilder builder;
        ObjectFileWriter writer(builder);
        std::vector<Norvo::GameObject*> roots;
        Transform* parent = nullptr;
        for (int i = 0; i < scene.gameObjects; ++i)
        {
            Norvo::GameObject* gameObject = static_cast<Norvo::GameObject*>(Make(Norvo::GameObject::kClassID));
            Transform* transform = static_cast<Transform*>(Make(Transform::kClassID));
            gameObject->AddComponentInternal(transform);
            gameObject->SetName(i % 2 == 0 ? "Root" : "Child");
            if (i % 2 == 1)
                transform->SetParent(parent, kLocalPositionStays);
            else
            {
                parent = transform;
                roots.push_back(gameObject);
            }
            gameObject->Activate();
            writer.Add(2 * i + 1, *gameObject);
            writer.Add(2 * i + 2, *transform);
        }
        writer.Write();
        for (Norvo::GameObject* root : roots)
            DestroyObjectHighLevel(root);
        if (!builder.WriteToFile(scene.filePath))
            return false;
        GetPersistentManager().SetPathRemap(scene.levelName, scene.filePath);
        return true;
    }

    size_t RawRead(const std::string& path, std::vector<char>& buffer)
    {
        const int file = open(path.c_str(), O_RDONLY);
        if (file < 0)
            return 0;
        size_t total = 0;
        for (;;)
        {
            const ssize_t got = read(file, buffer.data() + total, buffer.size() - total);
            if (got <= 0)
                break;
            total += size_t(got);
        }
        close(file);
        return total;
    }

    // Loads the scene additively and drops it again with its game objects,
    // synchronously or asynchronously over frames without pause.
    bool LoadOnce(RuntimeSceneManager& scenes, const BenchScene& bench, bool synchronous, double& milliseconds)
    {
        const std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
        NorvoScene* scene = nullptr;
        if (synchronous)
            scene = scenes.LoadScene(bench.scenePath, bench.levelName, "", NorvoGUID(), -1, RuntimeSceneManager::kLoadSceneAdditive);
        else
        {
            PreloadManagerOperation* operation = scenes.LoadSceneAsync(bench.scenePath, bench.levelName, "", NorvoGUID(), -1,
                                                                       RuntimeSceneManager::kLoadSceneAdditive, false, scene);
            while (operation != nullptr && !operation->IsDone())
                GetPreloadManager().UpdatePreloading();
            if (operation != nullptr)
                operation->Release();
        }
        milliseconds = Milliseconds(start);
        if (scene == nullptr)
            return false;
        const bool complete = scene->GetRootCount() == bench.gameObjects / 2;
        scene->UnloadSceneObjects();
        scene->UnloadLevelGameManagers();
        scenes.RemoveSceneWithoutDestroyingGameObjects(scene);
        return complete;
    }
}

int main()
{
    RegisterRuntimeInitializeAndCleanup::ExecuteInitializations();
    InitializeObjectModel();
    InitializeAsyncReadManager();
    InitPathNamePersistentManager();

    // A folder of its own: opening the scene looks for files beside it, and a
    // shared temporary folder full of unrelated entries would be timed too.
    std::string folderTemplate = (std::filesystem::temp_directory_path() / "norvo-bench-scene-XXXXXX").string();
    if (mkdtemp(folderTemplate.data()) == nullptr)
    {
        PrintBenchFailure("scene-load", "no temporary folder");
        return 1;
    }
    const std::string folder = folderTemplate;
    const BenchScene bench = SceneOf(kGameObjects, folder);
    bool ok = WriteScene(bench);
    RuntimeSceneManager& scenes = *GetSceneManager();
    std::vector<char> buffer(ok ? std::filesystem::file_size(bench.filePath) + 1 : 1);

    std::vector<double> loads, frameLoads, reads;
    double warm = 0.0;
    ok = ok && RawRead(bench.filePath, buffer) + 1 == buffer.size() && LoadOnce(scenes, bench, true, warm);
    for (int round = 0; round < kRounds && ok; ++round)
    {
        double load = 0.0, frameLoad = 0.0;
        ok = LoadOnce(scenes, bench, true, load) && LoadOnce(scenes, bench, false, frameLoad);
        loads.push_back(load);
        frameLoads.push_back(frameLoad);

        const std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
        ok = ok && RawRead(bench.filePath, buffer) + 1 == buffer.size();
        reads.push_back(Milliseconds(start));
    }

    const int objects = bench.Objects();
    if (ok)
    {
        const double load = Median(loads), frameLoad = Median(frameLoads);
        PrintBenchRounds("scene-load", BenchSense::kLowerIsBetter, "ms", PairRounds(loads, reads), "read");
        PrintBenchFigure("scene-load-per-object", load * 1000.0 / objects, "us");
        PrintBenchRounds("scene-load-frames", BenchSense::kLowerIsBetter, "ms", PairRounds(frameLoads, reads), "read");
        PrintBenchFigure("scene-load-frames-per-object", frameLoad * 1000.0 / objects, "us");
    }
    else
        PrintBenchFailure("scene-load", "the scene could not be written or loaded");

    // Every scene written and loaded once before the sizes take turns.
    const std::vector<int> sizes = {1000, 10000, 100000};
    std::vector<BenchScene> growthScenes;
    for (int size : sizes)
    {
        growthScenes.push_back(size == objects ? bench : SceneOf(size / 2, folder));
        double load = 0.0;
        ok = ok && (size == objects || WriteScene(growthScenes.back())) && LoadOnce(scenes, growthScenes.back(), true, load);
    }
    if (ok)
    {
        const BenchPerItem perObject = MeasurePerItemBySize(sizes, kGrowthPasses, [&](int size, size_t i) {
            double load = 0.0;
            ok = LoadOnce(scenes, growthScenes[i], true, load) && ok;
            return load * 1000.0 / size;
        });
        if (ok)
            PrintBenchGrowth("scene-load", sizes, perObject, "us", "object");
    }
    if (!ok)
        PrintBenchFailure("scene-load-growth", "a scene could not be written or loaded");

    std::filesystem::remove_all(folder);
    ReleasePreloadManager();
    CleanupPersistentManager();
    CleanupObjectModel();
    RegisterRuntimeInitializeAndCleanup::ExecuteCleanup();
    return ok ? 0 : 1;
}
