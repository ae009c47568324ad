// Opening a format-15 file of 100,000 small game objects without type trees
// and reading every object into a live game object, against memcpy of the
// same bytes. The file is written first and is in the page cache; the
// objects read into exist before timing starts, so what is measured is the
// reader itself (header, metadata, object table, block reads and streamed
// reads), not object creation. Prints
//   bench serialized-file-load: <memcpy time / ours> (±<spread>; ours <objects/s>, memcpy <objects/s>)
#include "Benchmarks/BenchLine.h"
#include "Benchmarks/MedianTiming.h"
#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/BaseClasses/ClassRegistration/ObjectModelStartup.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/File/AsyncReadManagerThreaded.h"
#include "Runtime/Serialize/SerializedFile.h"
#include "Runtime/Serialize/SerializedFileFormat.h"
#include "Runtime/Serialize/testing/SerializedFileBuilder.h"
#include "Runtime/Utilities/RegisterRuntimeInitializeAndCleanup.h"
#include "Runtime/Utilities/Word.h"
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace
{
    const int kObjectCount = 100000;
    const int kRounds = kMinBenchRounds;
    volatile std::uint8_t gSink;

    // Open, read every object, close; false when the file cannot be opened.
    bool ReadPass(const std::string& path, const std::vector<Object*>& objects)
    {
        SerializedFile* file = NORVO_NEW(SerializedFile, kMemSerialization)();
        ResourceImageGroup noImages;
        const bool opened = file->InitializeRead(path, noImages, 7168, 2, kNoTransferInstructionFlags) == kSerializedFileRead;
        if (opened)
            for (int i = 0; i < kObjectCount; ++i)
                file->ReadObject(i + 1, kObjectCreationMainThread, true, nullptr, nullptr, *objects[size_t(i)]);
        file->Release();
        return opened;
    }
}

int main()
{
    RegisterRuntimeInitializeAndCleanup::ExecuteInitializations();
    InitializeObjectModel();
    InitializeAsyncReadManager();

    std::vector<Object*> objects;
    SerializedFileBuilder builder;
    for (int i = 0; i < kObjectCount; ++i)
    {
        Object* object = Object::Produce(Norvo::GameObject::kClassID, 0, kMemBaseObject, kObjectCreationMainThread);
        static_cast<Norvo::GameObject*>(object)->SetName(Format("Object%d", i % 100).c_str());
        builder.AddObject(i + 1, *object);
        objects.push_back(object);
    }
    const std::string path = (std::filesystem::temp_directory_path() / "norvo-bench-serialized-file.assets").string();
    SerializedFileBuilder::Layout layout;
    bool ok = builder.WriteToFile(path, &layout);
    std::vector<std::uint8_t> source(layout.fileSize, 1), destination(layout.fileSize);

    BenchRounds rates;
    for (int round = 0; round < kRounds && ok; ++round)
    {
        auto start = std::chrono::steady_clock::now();
        ok = ReadPass(path, objects);
        const double ours = SecondsSince(start);

        start = std::chrono::steady_clock::now();
        std::memcpy(destination.data(), source.data(), source.size());
        gSink = destination[size_t(round) % destination.size()];
        rates.Add(kObjectCount / ours, kObjectCount / SecondsSince(start));
    }

    if (ok)
        PrintBenchRounds("serialized-file-load", BenchSense::kHigherIsBetter, "objects/s", rates, "memcpy");
    else
        PrintBenchFailure("serialized-file-load", "the file could not be written or opened");

    for (Object* object : objects)
        DestroySingleObject(object);
    std::remove(path.c_str());
    AsyncReadForceCloseAllFiles();
    CleanupAsyncReadManager();
    CleanupObjectModel();
    RegisterRuntimeInitializeAndCleanup::ExecuteCleanup();
    return ok ? 0 : 1;
}
