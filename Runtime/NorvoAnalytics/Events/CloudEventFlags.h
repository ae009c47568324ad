#pragma once
// How the session event manager batches an event.
enum CloudEventFlags
{
    kCloudEventFlagNone = 0,
    // The event closes the container it is added to.
    kCloseContainer = 1 << 0,
    // The event is archived as soon as it is added.
    kArchiveOnAdd = 1 << 1
};
