// Building the POST body of a session container of 1,000 events of 100 bytes
// against RapidJSON's Writer emitting the same bytes (header and events as
// raw values), in one run. 15 alternated rounds of 200 bodies each:
//   bench session_data_block: <peer time / our time> (±<spread>; ours <ms> ms, rapidjson <ms> ms)
// Target: 1.0 or more (ours only copies).
#include "Benchmarks/RoundComparison.h"
#include "Runtime/CloudWebServices/Container/SessionContainer.h"

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <cstring>
#include <string>
#include <vector>

namespace
{
    const int kEvents = 1000;
    const size_t kEventSize = 100;
    const int kBodies = 200;
    const int kRounds = 15;

    std::string EventText(int index)
    {
        // The padding brings the text to exactly kEventSize. For index 999 the opening part is 26
        // characters, so 72 x's and the 2 closing characters make 100. The subtraction is
        // unsigned, so the opening part must stay at 98 characters or fewer.
        std::string text = "{\"name\":\"event" + std::to_string(index) + "\",\"pad\":\"";
        text.append(kEventSize - text.size() - 2, 'x');
        return text + "\"}";
    }
}

int main()
{
    using namespace NorvoEngine::CloudWebService;
    const char* const header = "{\"sessionid\":1234567890,\"platform\":\"linux\",\"appid\":\"0a1b2c3d\"}";
    SessionContainer container;
    container.SetHeaders(header);
    std::vector<std::string> events;
    for (int i = 0; i < kEvents; ++i)
    {
        // The strings are kept because the RapidJSON side writes its array from them.
        events.push_back(EventText(i));
        CloudEventInfo* event = CloudEventInfo::Create(events.back().data(), events.back().size(), kCloudEventFlagsNone);
        container.AddEvent(event);
        // The local pointer is not used after this; later calls reach the event through the
        // container.
        event->Release();
    }
    const NorvoStr headerKey = "header";
    const NorvoStr eventsKey = "events";

    NorvoStr ours;
    size_t oursBytes = 0;
    BenchCandidate oursRun{[&] {
        for (int i = 0; i < kBodies; ++i)
        {
            uint32_t flagged = 0;
            container.GetJsonDataBlock(kEvents, headerKey, eventsKey, ours, flagged);
            // The running total covers all bodies built, while the text comparison at the end sees
            // just the last one.
            oursBytes += ours.size();
        }
    }};
    std::string peer;
    size_t peerBytes = 0;
    BenchCandidate peerRun{[&] {
        for (int i = 0; i < kBodies; ++i)
        {
            // A new buffer for each body, so its growth is part of the measured time.
            rapidjson::StringBuffer buffer;
            rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
            writer.StartObject();
            writer.Key("header");
            // RawValue copies the text without parsing or escaping it; the writer adds just the
            // separators around it.
            writer.RawValue(header, strlen(header), rapidjson::kObjectType);
            writer.Key("events");
            writer.StartArray();
            for (const std::string& event : events)
                writer.RawValue(event.data(), event.size(), rapidjson::kObjectType);
            writer.EndArray();
            writer.EndObject();
            // Copied out so that this side, too, ends with the body in a string that outlives the
            // iteration.
            peer.assign(buffer.GetString(), buffer.GetSize());
            peerBytes += peer.size();
        }
    }};
    MeasureRounds(kRounds, oursRun, peerRun);
    // Compared after timing, so the check costs neither side anything. The events alone account
    // for 100,000 bytes plus 999 commas.
    if (std::string(ours.c_str(), ours.size()) != peer || oursBytes != peerBytes)
        PrintBenchFailure("session_data_block", "bodies differ (%zu and %zu bytes)", ours.size(), peer.size());
    else
        ReportRounds("session_data_block", oursRun, "rapidjson", peerRun);
    return 0;
}
