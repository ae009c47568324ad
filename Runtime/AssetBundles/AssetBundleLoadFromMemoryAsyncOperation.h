#pragma once
// A bundle from archive bytes handed over at once, converted by the
// converter's own thread into a "mem:/" folder.
#include "Runtime/AssetBundles/AssetBundleLoadFromStreamAsyncOperation.h"

class AssetBundleLoadFromMemoryAsyncOperation : public AssetBundleLoadFromStreamAsyncOperation
{
public:
    AssetBundleLoadFromMemoryAsyncOperation();

    // The bytes need to stay valid only during the call.
    void Execute(const void* bytes, size_t size);
    void ExecuteSynchronously(const void* bytes, size_t size);

protected:
    ~AssetBundleLoadFromMemoryAsyncOperation() override = default;

private:
    static void FinalizeJob(void* operation);
};
