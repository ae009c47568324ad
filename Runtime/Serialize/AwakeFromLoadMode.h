#pragma once
// Why AwakeFromLoad is being called: a bit set. Loaded objects are awakened
// with kAwakeLoadedFromFile | kAwakeLoadedOnThread (3).
enum AwakeFromLoadMode
{
    // No special circumstance, for instance after a smart reset.
    kAwakeDefault = 0,
    // Just read from a serialized file: skip work only a run-time change needs.
    kAwakeLoadedFromFile = 1 << 0,
    // Read on the loading thread; AwakeFromLoadThreaded already ran there.
    kAwakeLoadedOnThread = 1 << 1,
    // Created or cloned by code.
    kAwakeCreatedByCode = 1 << 2,
    // The owning game object is being activated.
    kAwakeActivated = 1 << 3,
};

constexpr AwakeFromLoadMode operator|(AwakeFromLoadMode a, AwakeFromLoadMode b)
{
    return AwakeFromLoadMode(int(a) | int(b));
}
