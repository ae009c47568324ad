/*
 * Starts downloads, through an installed hook when there is one and the built-in curl transport
 * otherwise, and runs a callback once a download is done. Both public creation paths can end in
 * the same start step, which settles the URL and headers before it picks a transport. Waiting for
 * completion is a repeating delayed call whose heap record holds a reference to the download. That
 * record is freed in one place, the clean-up, which cancelling the call triggers.
 */
#include "Runtime/AssetBundles/WWW.h"
#include "Runtime/Export/WWWCurl.h"
#include "Runtime/GameCode/CallDelayed.h"
#include "Runtime/Misc/BuildInfo.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/Word.h"

#include <cstring>

constinit HookSlot<WWW::Factory> gWWWFactoryHook;
constinit HookSlot<WWW::RequestFactory> gWWWRequestFactoryHook;

WWW* WWW::Create(const char* url, bool storeInCache, const Hash128& version, std::uint32_t crc)
{
    if (const Factory factory = gWWWFactoryHook.Get())
        return factory(url, storeInCache, version, crc);
    return Start(url, nullptr, -1, Headers(), version, crc, storeInCache);
}

WWW* WWW::Create(const char* url, const void* postData, int postLength, const Headers& headers, const Hash128& version,
                 std::uint32_t crc)
{
    return Start(url, postData, postLength, headers, version, crc, false);
}

WWW* WWW::Start(const char* url, const void* postData, int postLength, const Headers& headers, const Hash128& version,
                std::uint32_t crc, bool storeInCache)
{
    if (url == nullptr)
        url = "";
    // A copy, since the caller's map is const and the version header may be added.
    Headers sent = headers;
    if (std::strlen(url) >= 4 && std::strncmp(url, "http", 4) == 0)
        sent["X-Norvo-Version"] = kNorvoVersion;
    // A test's transport stores nothing; the built-in one stores a bundle
    // while it arrives.
    if (const RequestFactory factory = gWWWRequestFactoryHook.Get())
        return factory(url, postData, postLength, sent, version, crc);
    return new WWWCurl(url, postData, postLength, sent, version, crc, storeInCache);
}

// Keeps the offset of the last line that begins with "HTTP/". For "HTTP/1.1 302 Found\r\nLocation:
// /a\r\n\r\nHTTP/1.1 200 OK\r\n" the starts found are 0 and then 36, so 36 is returned.
size_t WWW::FinalResponseStart(const std::string& headerText)
{
    size_t start = 0;
    for (size_t line = 0; line < headerText.size();)
    {
        if (headerText.compare(line, 5, "HTTP/") == 0)
            start = line;
        const size_t end = headerText.find('\n', line);
        if (end == std::string::npos)
            break;
        line = end + 1;
    }
    return start;
}

bool WWW::PlainDownloadMayBlock(bool finished)
{
    if (const char* error = GetError())
    {
        ErrorString(Format("You are trying to load data from a www stream which had the following error when downloading.\n%s", error));
        return false;
    }
    const char* url = GetUrl();
    if (finished || (url != nullptr && BeginsWithCaseInsensitive(url, "file://")))
        return true;
    ErrorString("You are trying to load data from a www stream which has not completed the download yet.\n"
                "You need to yield the download or wait until isDone returns true.");
    return false;
}

namespace
{
    bool IsSameDelayCall(void* callbackUserData, void* matchUserData)
    {
        // Compares the records themselves, so other waiting calls on the same object stay
        // scheduled.
        return callbackUserData == matchUserData;
    }
}

void WWWDelayCall::Callback(Object* object, void* userData)
{
    WWWDelayCall* call = static_cast<WWWDelayCall*>(userData);
    if (!call->download->IsDone())
        return;
    // Must come before the cancel, after which the record can no longer be read.
    call->function(object, call->userData);
    // Cancelling runs the clean-up, which frees the record.
    if (DelayedCallManager* manager = GetDelayedCallManager())
        manager->CancelCallDelayed(PPtr<Object>(object), &WWWDelayCall::Callback, &IsSameDelayCall, call);
}

void WWWDelayCall::Cleanup(void* userData)
{
    WWWDelayCall* call = static_cast<WWWDelayCall*>(userData);
    // Balances the Retain in CallWhenDone. It may destroy the download, so the user's cleanup
    // can't count on it still existing.
    call->download->Release();
    if (call->cleanup != nullptr)
        call->cleanup(call->userData);
    delete call;
}

bool WWWDelayCall::IsCallFor(void* callbackUserData, void* userData)
{
    // Matches on the caller's user data inside the record, not on the record's address.
    return static_cast<WWWDelayCall*>(callbackUserData)->userData == userData;
}

void WWW::CallWhenDone(DoneFunction* function, Object* object, void* userData, UserDataCleanup* cleanup)
{
    Retain();
    WWWDelayCall* call = new WWWDelayCall{this, function, userData, cleanup};
    // Polled every frame from the next one on: repeating with a negative
    // rate keeps the call due.
    const int mode = DelayedCallManager::kDelayedRunInFrame | DelayedCallManager::kDelayedWaitForNextFrame;
    if (GetDelayedCallManager() == nullptr)
    {
        ErrorString("WWW::CallWhenDone needs the delayed call manager");
        // Drops the reference and runs the user's cleanup at once; the done function is never
        // called.
        WWWDelayCall::Cleanup(call);
        return;
    }
    CallDelayed(&WWWDelayCall::Callback, PPtr<Object>(object), 0.0f, call, -1.0f, &WWWDelayCall::Cleanup, mode);
}
