/*
 * Serves hosts in passes, each made by Run: take add and remove orders, update the WebSocket host,
 * receive and send on the hosts, then send discovery packets. ThreadLoop repeats the pass on the
 * reactor's own thread, while the poll model can be driven by calling Run directly. User hosts
 * travel in through m_Orders and back through m_Results, and other requests cross threads as
 * atomics. The host list has no lock, so only the serving thread may change it until that thread
 * has been joined.
 */
#include "Runtime/Networking/LanvoReactor.h"
#include "Runtime/Network/UdpSocket.h"
#include "Runtime/Networking/LanvoBroadcastDiscovery.h"
#include "Runtime/Networking/LanvoHost.h"
#include "Runtime/Networking/LanvoUtilities.h"
#include "Runtime/Networking/LanvoVirtualUserHost.h"
#include "Runtime/Networking/LanvoVirtualWsUserHost.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/Word.h"
#include <algorithm>
#include <cerrno>
#include <poll.h>

namespace Lanvo
{
    namespace
    {
        constexpr uint32_t kQueueSpareNodes = 16;
        // With only the WebSocket host there is no socket to wait on: the
        // thread naps this long between passes instead of spinning.
        constexpr double kWsOnlyNapSeconds = 0.001;
    }

    // The configuration is copied, so later changes to the caller's object have no effect. Model
    // numbers from 3 up fall back to select, so 7 serves as 0.
    Reactor::Reactor(const GlobalConfig& config)
        : m_Config(config), m_Orders(kQueueSpareNodes), m_Results(kQueueSpareNodes),
          m_Model(config.ReactorModel >= 3 ? uint8_t(kSelectReactor) : config.ReactorModel)
    {
        m_Thread.SetName("LANVO");
    }

    Reactor::~Reactor()
    {
        // The thread walks m_Hosts without a lock, so it must be joined before the list is
        // cleared. The list holds plain pointers, and clearing it deletes no host.
        Stop();
        m_Hosts.clear();
    }

    void Reactor::StartThread()
    {
        // A fresh reactor is not running yet, so the new thread waits until Resume. Nothing clears
        // m_Stopping, so a thread started after Stop would leave its loop at once.
        if (!m_Thread.IsRunning())
            m_Thread.Run(&Reactor::ThreadEntry, this);
    }

    void Reactor::Stop()
    {
        m_Running.store(1, std::memory_order_seq_cst);
        m_Stopping.store(1, std::memory_order_seq_cst);
        // The signal must follow both stores, or a woken thread could still read the old values
        // and wait again. It does not interrupt poll, so the join can take until the current wait
        // on the sockets ends.
        m_Wake.Signal();
        if (m_Thread.IsRunning())
            m_Thread.WaitForExit();
    }

    void Reactor::Resume()
    {
        m_Running.store(1, std::memory_order_seq_cst);
        // Signalled even when the thread isn't waiting; its next wait then returns at once and
        // costs one extra turn of the loop.
        m_Wake.Signal();
    }

    // Takes effect when the loop next reads the flag. A pass already under way is finished, and
    // this call does not wait for it.
    void Reactor::Suspend() { m_Running.store(0, std::memory_order_seq_cst); }

    // Only queues the order and wakes nobody: a thread waiting idle sees it after the next Resume.
    bool Reactor::AddOrder(VirtualUserHost* userHost) { return m_Orders.ProducerPushBack(userHost); }

    VirtualUserHost* Reactor::GetOrderResult() { return m_Results.ConsumerPopFront(); }

    void Reactor::AddWsHost(VirtualWsUserHost* host) { m_WsHost.store(host, std::memory_order_seq_cst); }

    void Reactor::DropWsHost()
    {
        // The exchange empties the pointer before the notice goes out, and hands the host to one
        // caller only, so the host is notified once per AddWsHost.
        if (VirtualWsUserHost* host = m_WsHost.exchange(nullptr, std::memory_order_seq_cst))
            host->NotifyRemoved();
    }

    void Reactor::SetBroadcastDiscovery(LocalBroadcastDiscoveryHost* host, const in_addr* addresses, int count)
    {
        m_BroadcastAddresses = addresses;
        m_BroadcastAddressCount = count;
        // Stored last because the serving thread loads this pointer before it reads the addresses.
        // The array is kept by pointer and must outlive its use here.
        m_DiscoveryHost.store(host, std::memory_order_seq_cst);
    }

    void* Reactor::ThreadEntry(void* reactor)
    {
        static_cast<Reactor*>(reactor)->ThreadLoop();
        return nullptr;
    }

    void Reactor::ThreadLoop()
    {
        while (!m_Thread.IsQuitSignaled() && m_Stopping.load() == 0)
        {
            // Read once per turn, so that the decision to run a pass and the decision to wait rest
            // on the same value.
            bool running = m_Running.load(std::memory_order_seq_cst) != 0;
            if (running)
                Run();
            // Judged after the pass, since its orders may have brought the first host or removed
            // the last.
            bool idle = m_Hosts.empty() && m_WsHost.load() == nullptr;
            if ((idle || !running) && m_Stopping.load() == 0)
            {
                m_IdleWaits.fetch_add(1);
                m_Wake.WaitForSignal();
            }
            else if (m_Hosts.empty() && m_Model == kSelectReactor)
                Thread::Sleep(kWsOnlyNapSeconds);
        }
    }

    void Reactor::Run()
    {
        // Orders come first, so a host removed by this pass is no longer polled or sent on in it.
        HandleOrders();
        HandleWsHost();
        if (m_Model == kPollReactor)
            DispatchInMainThread();
        else if (m_Model == kFixRateReactor)
            DispatchFixRate();
        else
            DispatchSelect();
        UpdateBroadcastSend();
    }

    void Reactor::TakeOut(Host* host)
    {
        m_Hosts.erase(std::remove(m_Hosts.begin(), m_Hosts.end(), host), m_Hosts.end());
    }

    void Reactor::HandleOrders()
    {
        // A result must always find a node, so orders wait while the results
        // queue is full.
        while (uint32_t(m_Results.GetSize()) < m_Results.GetMaxSize())
        {
            VirtualUserHost* order = m_Orders.ConsumerPopFront();
            if (order == nullptr)
                return;
            Host* host = order->GetHost();
            // An order in neither of the two states below is logged and gets no result.
            int32_t state = order->GetOrderState();
            if (state == kHostRemoving)
            {
                // Leaves the list before its socket closes, so no later pass polls a closed
                // handle.
                TakeOut(host);
                if (host)
                    host->CloseSocket();
                // The result is pushed last, because the other thread may take the user host as
                // soon as it is in the queue.
                m_Results.ProducerPushBack(order);
            }
            else if (state == kHostAdding)
            {
                // Taking the host out first keeps it from being listed, and served, twice.
                TakeOut(host);
                if (host)
                    m_Hosts.push_back(host);
                m_Results.ProducerPushBack(order);
            }
            else
                ErrorString(Format("Host is in the wrong state %d", int(state)));
        }
    }

    void Reactor::HandleWsHost()
    {
        VirtualWsUserHost* host = m_WsHost.load(std::memory_order_seq_cst);
        if (host == nullptr)
            return;
        if (host->IsRemovalRequested())
            DropWsHost();
        else
            host->Update();
    }

    void Reactor::ReceiveFromAll()
    {
        int budget = m_Config.ReactorMaximumReceivedMessages;
        for (Host* host : m_Hosts)
        {
            // Hosts are visited in the order they were added. Those left when the budget runs out
            // wait for a later pass.
            if (budget <= 0)
                break;
            host->UpdateReceive(budget);
        }
    }

    void Reactor::SendOnAll()
    {
        for (Host* host : m_Hosts)
            host->UpdateSend();
        // Counts passes, not hosts, and goes up even when the list is empty.
        ++m_SendPasses;
    }

    void Reactor::AverageIoTime(double startMs)
    {
        // A moving average that gives the newest pass 5 percent: from 0, two passes of 20 ms give
        // 1.0 and then 1.95.
        m_IoTime = 0.05 * (GetCurrentTimeStampDouble() - startMs) + 0.95 * m_IoTime;
    }

    void Reactor::DispatchSelect()
    {
        if (m_Hosts.empty())
            return;
        double start = GetCurrentTimeStampDouble();
        std::vector<pollfd> polled;
        polled.reserve(m_Hosts.size());
        for (Host* host : m_Hosts)
            polled.push_back(pollfd{host->GetSocketHandle(), POLLIN, 0});
        const uint32_t awake = m_Config.ThreadAwakeTimeout;
        int budget = m_Config.ReactorMaximumReceivedMessages;
        // m_Remaining starts at 10000, so with a timeout of 10 the first pass comes through here
        // and starts the count.
        if (awake < m_Remaining)
        {
            m_Remaining = awake;
            m_ReferenceTime = GetCurrentTimeStamp();
        }
        // poll takes a signed int and treats a negative value as no time limit, hence the cap.
        int ready = poll(polled.data(), nfds_t(polled.size()), int(std::min<uint32_t>(m_Remaining, 0x7FFFFFFF)));
        // A timeout gives 0 and a failure, such as an interrupting signal, gives -1; both lead to
        // a send pass.
        if (ready <= 0)
        {
            SendOnAll();
            m_Remaining = awake;
            m_ReferenceTime = GetCurrentTimeStamp();
        }
        else
        {
            // polled was filled from m_Hosts in this pass, so the indexes match. The walk ends
            // early once every ready socket has been seen.
            for (size_t i = 0; i < m_Hosts.size() && budget > 0 && ready > 0; ++i)
                if (polled[i].revents != 0)
                {
                    --ready;
                    m_Hosts[i]->UpdateReceive(budget);
                }
            // Receiving uses up the time left until the next send pass, so steady traffic can't
            // put the sends off for good. A double may go below zero where an unsigned value would
            // wrap.
            double left = double(m_Remaining) - (GetCurrentTimeStampDouble() - double(m_ReferenceTime));
            if (left < 0)
            {
                SendOnAll();
                m_Remaining = awake;
                m_ReferenceTime = GetCurrentTimeStamp();
            }
            else
                m_Remaining = uint32_t(left);
        }
        AverageIoTime(start);
    }

    void Reactor::DispatchFixRate()
    {
        double start = GetCurrentTimeStampDouble();
        ReceiveFromAll();
        SendOnAll();
        AverageIoTime(start);
        // Uses the average cost rather than that of this pass, cut to whole milliseconds: a
        // timeout of 10 and an average of 3.7 give a nap of 7.
        double nap = double(m_Config.ThreadAwakeTimeout) - double(int64_t(m_IoTime));
        if (nap > 0)
            Thread::Sleep(nap / 1000.0);
    }

    void Reactor::DispatchInMainThread()
    {
        double start = GetCurrentTimeStampDouble();
        uint32_t now = GetCurrentTimeStamp();
        // The first call only starts the clock, so it never sends.
        if (!m_HasLastSendPass)
        {
            m_HasLastSendPass = true;
            m_LastSendPass = now;
        }
        ReceiveFromAll();
        // Strictly more than the timeout: with 10 and a call every 4 ms from 0, the sends fall at
        // 12, 24 and 36.
        if (now - m_LastSendPass > m_Config.ThreadAwakeTimeout)
        {
            SendOnAll();
            m_LastSendPass = now;
        }
        AverageIoTime(start);
    }

    void Reactor::UpdateBroadcastSend()
    {
        LocalBroadcastDiscoveryHost* discovery = m_DiscoveryHost.load(std::memory_order_seq_cst);
        if (discovery == nullptr || m_BroadcastAddresses == nullptr || m_BroadcastAddressCount <= 0)
            return;
        int32_t state = discovery->state.load(std::memory_order_seq_cst);
        if (state == kDiscoveryStopRequested)
        {
            // This answers the stop request. Later passes see that the state isn't running before
            // they look at the socket or the packet, so both are left alone from here on.
            discovery->state.store(kDiscoveryStopped, std::memory_order_seq_cst);
            return;
        }
        if (state != kDiscoveryRunning || !discovery->socket || !discovery->packet)
            return;
        uint32_t now = GetCurrentTimeStamp();
        if (LanvoGtrThen32(discovery->lastSendTime + discovery->interval, now))
            return;
        for (int i = 0; i < m_BroadcastAddressCount; ++i)
        {
            InitInetAddress(m_BroadcastTarget, m_BroadcastAddresses[i].s_addr, discovery->broadcastPort);
            discovery->socket->Send(discovery->packet.get(), discovery->packetSize,
                                    reinterpret_cast<const sockaddr*>(&m_BroadcastTarget), sizeof(m_BroadcastTarget));
        }
        // Counted from this pass, so intervals missed during a pause are not made up by a burst of
        // packets.
        discovery->lastSendTime = now;
    }
}
