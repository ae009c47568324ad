#pragma once
// A bundle from an archive file: opened in place when it can be read at
// random, else fed through the conversion of the stream form.
#include "Runtime/AssetBundles/AssetBundleLoadFromStreamAsyncOperation.h"

class AssetBundleLoadFromFileAsyncOperation : public AssetBundleLoadFromStreamAsyncOperation
{
public:
    explicit AssetBundleLoadFromFileAsyncOperation(const NorvoStr& path);

    // On the background workers; integrated on the main thread afterwards.
    void Execute();
    // Every step on this thread, integrated at once.
    void ExecuteSynchronously();

    // The open step: -1 failed, 0 opened, 1 must be converted.
    int LoadArchive();
    bool ConvertArchive();

protected:
    ~AssetBundleLoadFromFileAsyncOperation() override = default;

private:
    static void LoadArchiveJob(void* operation);
    static void ConvertArchiveJob(void* operation);

    NorvoStr m_Path;
};
