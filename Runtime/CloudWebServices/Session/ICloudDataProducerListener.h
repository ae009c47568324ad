#pragma once
// The consumer of closed session containers: the event manager reports to it,
// the data dispatcher implements it.

namespace NorvoEngine
{
namespace CloudWebService
{
    class SessionContainer;

    class ICloudDataProducerListener
    {
    public:
        // The container was written to disk and stays open (its first event).
        virtual void OnSessionContainerArchived(SessionContainer& container) = 0;
        // The container is closed and on disk; the listener may take it by
        // setting its held-by-dispatcher flag.
        virtual void OnSessionContainerArchivedAndReady(SessionContainer& container) = 0;
        virtual ~ICloudDataProducerListener() {}
    };
}
}
