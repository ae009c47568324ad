#pragma once
// A count of the object table's changes: an object entering, leaving or
// being replaced under its ID, and the table itself coming or going. An
// instance ID can only answer IDToPointer differently from an earlier ask
// once the count has moved, so code that checks many known IDs every frame
// may skip the checks while it stands still.
#include <cstdint>

uint64_t GetObjectTableVersion();

// Called by the table's own code at every change.
void BumpObjectTableVersion();
