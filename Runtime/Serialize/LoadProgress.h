#pragma once
// Progress of one batch load, owned by its caller: a value written after
// every listed item and callbacks for every object read.
#include "Runtime/Utilities/dynamic_array.h"

class Object;

struct LoadProgress
{
    typedef void Callback(Object& object, void* userData);
    struct CallbackEntry
    {
        Callback* callback;
        void* userData;
    };

    // Receives processedItems * maxProgress / totalItems (1 with no items).
    float* progress = nullptr;
    float maxProgress = 0.0f;
    float totalItems = 0.0f;
    float processedItems = 0.0f;
    dynamic_array<CallbackEntry> callbacks;

    void AddCallback(Callback* callback, void* userData) { callbacks.push_back(CallbackEntry{callback, userData}); }

    void ItemProcessed()
    {
        processedItems = processedItems + 1.0f < totalItems ? processedItems + 1.0f : totalItems;
        if (progress != nullptr)
            *progress = totalItems == 0.0f ? 1.0f : processedItems * maxProgress / totalItems;
    }

    void ObjectRead(Object& object) const
    {
        for (const CallbackEntry& entry : callbacks)
            entry.callback(object, entry.userData);
    }
};
