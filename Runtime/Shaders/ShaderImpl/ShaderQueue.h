#pragma once
// Render queue names with an optional offset: "Transparent+1" is 3001.
namespace Prismal
{
    // False (queue untouched) when no queue name starts the text or nothing
    // after a longer text reads as a number.
    bool ParseQueueAndOffset(const char* text, int& queue);
}
