// Restoring the analytics configuration from a full configuration text
// against RapidJSON's DOM parse of the same text, in one run. The restore
// parses a copy of the text in place, its strings left where they lie, and
// adds its look-ups. 15 alternated rounds of 2,000 texts each:
//   bench analytics_config: <peer time / our time> (±<spread>; ours <ms> ms, rapidjson <ms> ms)
// Target: 1 or more.
#include "Benchmarks/RoundComparison.h"
#include "Runtime/NorvoAnalytics/Session/AnalyticsConfig.h"

#include <rapidjson/document.h>

#include <string>

namespace
{
    const int kTexts = 2000;
    const int kRounds = 15;

    std::string FullConfigText()
    {
        std::string retries = "[";
        for (int i = 1; i <= 20; ++i)
            retries += std::to_string(i * 15) + (i < 20 ? "," : "]");
        return "{\"config_etag\":\"5f2b9c0e\",\"appid\":\"0a1b2c3d-4e5f-6071-8293-a4b5c6d7e8f9\",\"supports\":[\"analytics\"],"
               "\"analytics\":{\"enabled\":true,\"events_end_point\":\"https://collect.example/v1/events\","
               "\"config_end_point\":\"https://config.example\","
               "\"limits\":{\"max_app_id_size\":100,\"max_user_id_size\":100,\"max_currency_size\":20,"
               "\"max_product_id_size\":100,\"max_custom_event_name_size\":100},"
               "\"session\":{\"resume_timeout_in_sec\":1800,\"dispatch_retry_in_sec\":" +
               retries +
               ",\"grouping\":{\"min_wait_num_in_group\":1,\"max_num_in_group\":30,\"max_timeout_in_sec\":300,"
               "\"max_num_in_queue\":300}},"
               "\"events\":{\"custom_event\":{\"max_event_per_hour\":100,\"max_num_of_items\":10,\"max_total_items_size\":500}}}}";
    }
}

int main()
{
    const std::string text = FullConfigText();
    const NorvoStr configText(text.c_str(), text.size());
    unsigned restored = 0;
    unsigned parsed = 0;
    NorvoEngine::Analytics::AnalyticsConfig config;
    BenchCandidate ours{[&] {
        for (int i = 0; i < kTexts; ++i)
        {
            if (config.Restore(configText) && config.m_DispatchRetryInSec.size() == 20)
                ++restored;
        }
    }};
    BenchCandidate peer{[&] {
        for (int i = 0; i < kTexts; ++i)
        {
            rapidjson::Document document;
            document.Parse(text.c_str(), text.size());
            if (!document.HasParseError() && document.HasMember("analytics"))
                ++parsed;
        }
    }};
    MeasureRounds(kRounds, ours, peer);
    if (restored != parsed || restored == 0)
        PrintBenchFailure("analytics_config", "restored %u texts, parsed %u", restored, parsed);
    else
        ReportRounds("analytics_config", ours, "rapidjson", peer);
    return 0;
}
