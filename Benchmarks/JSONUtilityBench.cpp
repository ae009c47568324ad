// A script object holding 10,000 objects of six fields (int, float, string,
// bool, double, long) written to JSON text and read back over itself through
// JSONUtility, against RapidJSON's DOM used directly on the same data in the
// same run: the document built and printed, then the text parsed in place
// and every member of every element read. 15 alternated rounds:
//   bench json: <peer time / our time> (±<spread>; ours <ms> ms, rapidjson <ms> ms)
// Target: 1 or more (our walk sits on that DOM, parsed in place at RapidJSON's
// fast number conversion, the doubles it cannot be sure of read again).
#include "Benchmarks/BenchLine.h"
#include "Benchmarks/RoundComparison.h"
#include "Benchmarks/ScriptBenchGame.h"
#include "Runtime/JSONSerialize/JSONUtility.h"

#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <mono/metadata/appdomain.h>
#include <mono/metadata/object.h>

#include <cstdio>
#include <string>
#include <vector>

namespace
{
    const int kItems = 10000;
    const int kRounds = 15;

    struct Item
    {
        int id;
        float weight;
        std::string name;
        bool active;
        double score;
        long long stamp;
    };

    std::vector<Item> MakeItems()
    {
        std::vector<Item> items;
        for (int i = 0; i < kItems; ++i)
            items.push_back(Item{i, i * 0.5F, "item" + std::to_string(i), (i & 1) == 0, i * 1.25, 1000000000000LL + i});
        return items;
    }

    // The peer: what code using the DOM directly does with the same data.
    size_t PeerRoundTrip(std::vector<Item>& items)
    {
        rapidjson::Document document(rapidjson::kObjectType);
        rapidjson::Document::AllocatorType& allocator = document.GetAllocator();
        rapidjson::Value array(rapidjson::kArrayType);
        array.Reserve(rapidjson::SizeType(items.size()), allocator);
        for (const Item& item : items)
        {
            rapidjson::Value object(rapidjson::kObjectType);
            object.AddMember("id", item.id, allocator);
            object.AddMember("weight", double(item.weight), allocator);
            object.AddMember("name", rapidjson::Value(item.name.c_str(), rapidjson::SizeType(item.name.size()), allocator), allocator);
            object.AddMember("active", item.active, allocator);
            object.AddMember("score", item.score, allocator);
            object.AddMember("stamp", int64_t(item.stamp), allocator);
            array.PushBack(object, allocator);
        }
        document.AddMember("items", array, allocator);
        rapidjson::StringBuffer buffer;
        rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
        document.Accept(writer);
        std::string text(buffer.GetString(), buffer.GetSize());

        rapidjson::Document parsed;
        parsed.ParseInsitu(&text[0]);
        const rapidjson::Value& read = parsed["items"];
        for (rapidjson::SizeType i = 0; i < read.Size() && i < items.size(); ++i)
        {
            const rapidjson::Value& object = read[i];
            Item& item = items[i];
            item.id = object["id"].GetInt();
            item.weight = float(object["weight"].GetDouble());
            item.name.assign(object["name"].GetString(), object["name"].GetStringLength());
            item.active = object["active"].GetBool();
            item.score = object["score"].GetDouble();
            item.stamp = object["stamp"].GetInt64();
        }
        return buffer.GetSize();
    }
}

int main()
{
    if (!StartScriptBenchRuntime("json"))
        return 1;
    {
        ScriptBenchGame game;
        MonoClass* klass = scriptmanagertest::GameClass("", "JsonBenchArray");
        MonoObject* holder = mono_object_new(mono_domain_get(), klass);
        const uint32_t handle = mono_gchandle_new(holder, true);
        void* arguments[] = {const_cast<int*>(&kItems)};
        mono_runtime_invoke(mono_class_get_method_from_name(klass, "Fill", 1), holder, arguments, nullptr);
        std::vector<Item> items = MakeItems();

        size_t ourSize = 0;
        size_t peerSize = 0;
        bool accepted = true;
        BenchCandidate ours{[&] {
            NorvoStr text;
            JSONUtility::SerializeObject(holder, text, false);
            ourSize = text.size();
            NorvoStr error;
            accepted = JSONUtility::DeserializeObjectOverwriting(text, holder, error) && accepted;
        }};
        BenchCandidate peer{[&] { peerSize = PeerRoundTrip(items); }};
        MeasureRounds(kRounds, ours, peer);
        if (!accepted || ourSize == 0)
            PrintBenchFailure("json", "our text was rejected (%zu bytes)", ourSize);
        else if (ourSize != peerSize)
            PrintBenchFailure("json", "the texts differ in size (ours %zu, rapidjson %zu bytes)", ourSize, peerSize);
        else
            ReportRounds("json", ours, "rapidjson", peer);
        mono_gchandle_free(handle);
    }
    CleanupObjectModel();
    RegisterRuntimeInitializeAndCleanup::ExecuteCleanup();
    return 0;
}
