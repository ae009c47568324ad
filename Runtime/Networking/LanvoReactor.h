#pragma once
// Serves the network half of every host and the WebSocket host: on the
// thread "LANVO" (waiting on the sockets, model 0, or at a fixed rate, model
// 1), or from the main thread through Run (model 2). Hosts come and go only
// through the order queue, so the served list belongs to the serving thread.
#include "Runtime/Networking/LanvoInternalConfig.h"
#include "Runtime/Networking/LanvoMessageQueue.h"
#include "Runtime/Threads/Semaphore.h"
#include "Runtime/Threads/Thread.h"
#include <atomic>
#include <cstdint>
#include <netinet/in.h>
#include <vector>

namespace Lanvo
{
    class Host;
    class VirtualUserHost;
    class VirtualWsUserHost;
    struct LocalBroadcastDiscoveryHost;

    enum ReactorModelKind : uint8_t
    {
        kSelectReactor = 0,
        kFixRateReactor = 1,
        kPollReactor = 2,
    };

    // The order states a user host passes through between the two threads.
    enum VirtualUserHostState : int32_t
    {
        kHostWaitingForOrder = 0,
        kHostAdding = 1,
        kHostRemoving = 2,
        kHostActive = 3,
    };

    class Reactor
    {
    public:
        explicit Reactor(const GlobalConfig& config);
        ~Reactor();
        Reactor(const Reactor&) = delete;
        Reactor& operator=(const Reactor&) = delete;

        void StartThread();
        // Wakes the thread and joins it when it runs.
        void Stop();
        void Resume();
        void Suspend();

        bool AddOrder(VirtualUserHost* userHost);
        VirtualUserHost* GetOrderResult();
        void AddWsHost(VirtualWsUserHost* host);
        // The removal step of the WebSocket host, for the main thread when no
        // other thread runs the passes.
        void DropWsHost();
        void SetBroadcastDiscovery(LocalBroadcastDiscoveryHost* host, const in_addr* addresses, int count);

        // One pass: orders, the WebSocket host, the hosts' sockets and sends,
        // the discovery sends.
        void Run();

        uint8_t Model() const { return m_Model; }
        double IoTime() const { return m_IoTime; }
        bool IsThreadRunning() const { return m_Thread.IsRunning(); }
        // Passes of the thread body that ended waiting for work.
        uint32_t IdleWaits() const { return m_IdleWaits.load(); }
        // Send passes made over the served hosts.
        uint32_t SendPasses() const { return m_SendPasses; }
        size_t HostCount() const { return m_Hosts.size(); }

    private:
        static void* ThreadEntry(void* reactor);
        void ThreadLoop();
        void HandleOrders();
        void HandleWsHost();
        void DispatchSelect();
        void DispatchFixRate();
        void DispatchInMainThread();
        void UpdateBroadcastSend();
        void ReceiveFromAll();
        void SendOnAll();
        void AverageIoTime(double startMs);
        void TakeOut(Host* host);

        GlobalConfig m_Config;
        std::vector<Host*> m_Hosts;
        std::atomic<VirtualWsUserHost*> m_WsHost{nullptr};
        MessageQueue<VirtualUserHost> m_Orders;
        MessageQueue<VirtualUserHost> m_Results;
        std::atomic<LocalBroadcastDiscoveryHost*> m_DiscoveryHost{nullptr};
        const in_addr* m_BroadcastAddresses = nullptr;
        int32_t m_BroadcastAddressCount = 0;
        sockaddr_in m_BroadcastTarget = {};
        std::atomic<uint8_t> m_Stopping{0};
        std::atomic<uint8_t> m_Running{0};
        Thread m_Thread;
        Semaphore m_Wake;
        uint32_t m_Remaining = 10000;
        uint32_t m_ReferenceTime = 0;
        double m_IoTime = 0;
        bool m_HasLastSendPass = false;
        uint32_t m_LastSendPass = 0;
        uint32_t m_SendPasses = 0;
        std::atomic<uint32_t> m_IdleWaits{0};
        uint8_t m_Model;
    };
}
