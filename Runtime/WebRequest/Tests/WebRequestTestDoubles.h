/*
 * Lets the request template be tested without network, threads or a manager. The types take the
 * place of its collaborators as template arguments, so they share no base class and are matched by
 * method name and signature alone. Fields follow one scheme: count_ for the number of calls, arg_
 * for the arguments of the latest call, ret_ for the answer to give. A test sets ret_ fields
 * before it calls a stage and reads the others afterwards. Nothing is computed from the recorded
 * arguments, so a setter does not change what the matching getter answers.
 */
#pragma once
// Recording doubles of the pipeline's collaborators: every call raises a
// counter and keeps its arguments; every answer comes from a field the test
// sets.
#include "Runtime/WebRequest/NorvoWebRequestTypes.h"
#include "Runtime/WebRequest/WebError.h"

#include <UnitTest++/UnitTest++.h>

#include <string>

// Declared ahead because MockTransport stores pointers to these types before they are defined.
struct MockHeaderHelper;
struct MockUploadHandler;
struct MockDownloadHandler;
struct MockResponseHelper;

struct MockTransport
{
    int count_Abort = 0;
    int count_Cleanup = 0;
    int count_Prepare = 0;
    int count_DoRequest = 0;
    int count_PostRequest = 0;
    int count_Finalize = 0;
    int count_GetStatus = 0;
    // The transport's results start as errors. A test that wants a later stage to be reached must
    // set each earlier result to kWebErrorOK; one left out ends the request with kWebErrorUnknown.
    WebError ret_Prepare = kWebErrorUnknown;
    WebError ret_DoRequest = kWebErrorUnknown;
    WebError ret_PostRequest = kWebErrorUnknown;
    long ret_GetStatus = 0;
    std::string arg_DoRequest_url;
    unsigned long arg_DoRequest_timeout = 0;
    NorvoWebRequestMethod arg_DoRequest_method = kHttpVerbGET;
    std::string arg_DoRequest_customMethod;
    bool arg_DoRequest_chunked = false;
    bool arg_DoRequest_useHttpContinue = false;
    // Borrowed pointers, kept so that a test can check which object was handed over. They are
    // valid only while the request still holds those objects.
    MockHeaderHelper* arg_DoRequest_headerHelper = nullptr;
    MockUploadHandler* arg_DoRequest_uploadHandler = nullptr;
    MockDownloadHandler* arg_DoRequest_downloadHandler = nullptr;
    MockResponseHelper* arg_DoRequest_responseHelper = nullptr;

    void Abort() { ++count_Abort; }
    void Cleanup() { ++count_Cleanup; }
    WebError Prepare()
    {
        ++count_Prepare;
        return ret_Prepare;
    }
    // The strings are copied, so they can be compared after the call; the four helpers are kept by
    // address only.
    WebError DoRequest(const std::string& url, unsigned long timeout, NorvoWebRequestMethod method,
                       const std::string& customMethod, bool chunked, bool useHttpContinue, MockHeaderHelper* headers,
                       MockUploadHandler* upload, MockDownloadHandler* download, MockResponseHelper* response)
    {
        ++count_DoRequest;
        arg_DoRequest_url = url;
        arg_DoRequest_timeout = timeout;
        arg_DoRequest_method = method;
        arg_DoRequest_customMethod = customMethod;
        arg_DoRequest_chunked = chunked;
        arg_DoRequest_useHttpContinue = useHttpContinue;
        arg_DoRequest_headerHelper = headers;
        arg_DoRequest_uploadHandler = upload;
        arg_DoRequest_downloadHandler = download;
        arg_DoRequest_responseHelper = response;
        return ret_DoRequest;
    }
    WebError PostRequest()
    {
        ++count_PostRequest;
        return ret_PostRequest;
    }
    void Finalize() { ++count_Finalize; }
    long GetStatus()
    {
        ++count_GetStatus;
        return ret_GetStatus;
    }
};

// Locking does nothing, which is enough while a suite stays on one thread. Code that deadlocks or
// forgets a lock is not noticed here.
struct MockMutex
{
    void Lock() {}
    void Unlock() {}
};

struct MockAtomicRefCounter
{
    int count_Retain = 0;
    int count_Release = 0;
    void Retain() { ++count_Retain; }
    // Answers false however often it is called and keeps no live count. Whether references balance
    // has to be read from the two counters.
    bool Release()
    {
        ++count_Release;
        return false;
    }
};

struct MockRedirectHelper
{
    int count_OnRedirect = 0;
    int count_SetRedirectLimit = 0;
    int count_GetRedirectLimit = 0;
    long arg_OnRedirect = 0;
    WebError ret_OnRedirect = kWebErrorUnknown;
    unsigned int arg_SetRedirectLimit = 0;
    unsigned int ret_GetRedirectLimit = 0;

    WebError OnRedirect(long status)
    {
        ++count_OnRedirect;
        arg_OnRedirect = status;
        return ret_OnRedirect;
    }
    // Accepts any limit and only records it. GetRedirectLimit keeps answering
    // ret_GetRedirectLimit: after a call with 5 it still gives 0 unless the test sets that field.
    WebError SetRedirectLimit(unsigned int limit)
    {
        ++count_SetRedirectLimit;
        arg_SetRedirectLimit = limit;
        return kWebErrorOK;
    }
    unsigned int GetRedirectLimit()
    {
        ++count_GetRedirectLimit;
        return ret_GetRedirectLimit;
    }
};

struct MockHeaderHelper
{
    int count_Get = 0;
    int count_Set = 0;
    int count_SetUnvalidated = 0;
    std::string arg_Get;
    std::string arg_Set_name;
    std::string arg_Set_value;
    std::string arg_SetUnvalidated_name;
    std::string arg_SetUnvalidated_value;
    // Null means that the header is not set. The same answer is given for whatever name is asked,
    // and the string belongs to the test, which must keep it alive during the call.
    const std::string* ret_Get = nullptr;
    WebError ret_Set = kWebErrorOK;
    WebError ret_SetUnvalidated = kWebErrorOK;

    const std::string* Get(const std::string& name)
    {
        ++count_Get;
        arg_Get = name;
        return ret_Get;
    }
    // Does not store a header for Get to find, so a lookup after Set still gives ret_Get. Only the
    // latest name and value are kept; earlier calls show in the count alone.
    WebError Set(const std::string& name, const std::string& value)
    {
        ++count_Set;
        arg_Set_name = name;
        arg_Set_value = value;
        return ret_Set;
    }
    // Counted apart from Set, so a test can tell which of the two ways a header took into the
    // request.
    WebError SetUnvalidated(const std::string& name, const std::string& value)
    {
        ++count_SetUnvalidated;
        arg_SetUnvalidated_name = name;
        arg_SetUnvalidated_value = value;
        return ret_SetUnvalidated;
    }
};

struct MockUploadHandler
{
    int count_Release = 0;
    int count_Retain = 0;
    int count_Reset = 0;
    // Mutable because GetContentType is const and still has to count its calls.
    mutable int count_GetContentType = 0;
    std::string ret_GetContentType;

    void Release() { ++count_Release; }
    void Retain() { ++count_Retain; }
    void Reset() { ++count_Reset; }
    // Returns a reference to the test's field and not a copy, so a change to the field shows
    // through a reference obtained earlier.
    const std::string& GetContentType() const
    {
        ++count_GetContentType;
        return ret_GetContentType;
    }
};

struct MockDownloadHandler
{
    int count_OnCompleteContent = 0;
    int count_Prepare = 0;
    int count_OnAbort = 0;
    int count_HasPendingData = 0;
    bool ret_HasPendingData = false;
    // Succeeds by default, unlike the transport's Prepare, so attaching this handler does not by
    // itself end a request. An error or kWebErrorOKFromCache is what makes it stop there.
    WebError ret_Prepare = kWebErrorOK;

    // Not counted: the suites check the handler's callbacks, not its lifetime.
    void Retain() {}
    void Release() {}
    WebError Prepare()
    {
        ++count_Prepare;
        return ret_Prepare;
    }
    bool HasPendingData()
    {
        ++count_HasPendingData;
        return ret_HasPendingData;
    }
    void OnCompleteContent() { ++count_OnCompleteContent; }
    void OnAbort() { ++count_OnAbort; }
};

// The request keeps its response records by value. A test fills in a local object, pushes a copy,
// and must read the counters from the record in the request, since the local one stays at zero.
struct MockResponseHelper
{
    int count_SetStatusCode = 0;
    int count_IsRedirect = 0;
    int count_IsComplete = 0;
    int count_GetHeader = 0;
    bool ret_IsRedirect = false;
    // A record that is left alone is neither a redirect nor complete, so a request that creates
    // its own records sees responses that never finish.
    bool ret_IsComplete = false;
    const std::string* ret_GetHeader = nullptr;
    long arg_SetStatusCode = 0;
    // Holds the caller's pointer and not a copy of the text, so it can be read only while that
    // string exists.
    const char* arg_GetHeader = nullptr;
    // No method touches this; a test writes a value here to tell one record from another.
    int scratchValue = 0;

    // The code has no influence on IsRedirect or IsComplete, which answer from their own fields. A
    // test can therefore pair any status with any outcome.
    WebError SetStatusCode(long code)
    {
        ++count_SetStatusCode;
        arg_SetStatusCode = code;
        return kWebErrorOK;
    }
    bool IsRedirect()
    {
        ++count_IsRedirect;
        return ret_IsRedirect;
    }
    bool IsComplete()
    {
        ++count_IsComplete;
        return ret_IsComplete;
    }
    const std::string* GetHeader(const char* name)
    {
        ++count_GetHeader;
        arg_GetHeader = name;
        return ret_GetHeader;
    }
};

struct MockAsyncOperation
{
    int count_InvokeCoroutine = 0;
    int count_CleanupCoroutine = 0;
    void InvokeCoroutine() { ++count_InvokeCoroutine; }
    void CleanupCoroutine() { ++count_CleanupCoroutine; }
};

// Runs the job at once; the wait has nothing left to do.
struct MockJobFenceHelper
{
    // The function has returned before ScheduleJob does, so its effects can be checked directly
    // after the call.
    void ScheduleJob(void (*function)(void*), void* data) { function(data); }
    void SyncFence() {}
};

// Runs nothing: no request job starts in the suites.
struct MockManagerHelper
{
    static void ScheduleJob(void (*)(void*), void*) {}
    // Frees nothing, so requests that live on a test's stack are not deleted through the manager.
    static void Destroy(void*) {}
};

struct MockStatusHelper
{
    int count_GetStatusCode = 0;
    int count_SetStatusCode = 0;
    int count_IsError = 0;
    int count_IsComplete = 0;
    int count_IsRedirect = 0;
    long arg_SetStatusCode = 0;
    long ret_GetStatusCode = 0;
    WebError ret_SetStatusCode = kWebErrorOK;
    bool ret_IsError = false;
    bool ret_IsComplete = false;
    bool ret_IsRedirect = false;

    long GetStatusCode()
    {
        ++count_GetStatusCode;
        return ret_GetStatusCode;
    }
    WebError SetStatusCode(long code)
    {
        ++count_SetStatusCode;
        arg_SetStatusCode = code;
        return ret_SetStatusCode;
    }
    bool IsError()
    {
        ++count_IsError;
        return ret_IsError;
    }
    bool IsComplete()
    {
        ++count_IsComplete;
        return ret_IsComplete;
    }
    bool IsRedirect()
    {
        ++count_IsRedirect;
        return ret_IsRedirect;
    }
};

// "Expected X to be called, but it was not" and its opposite, reported at
// the check's own line.
#define CHECK_CALLED(counter, name)                                                                               \
    do                                                                                                            \
    {                                                                                                             \
        if ((counter) <= 0)                                                                                       \
            UnitTest::CurrentTest::Results()->OnTestFailure(                                                      \
                UnitTest::TestDetails(*UnitTest::CurrentTest::Details(), __LINE__),                               \
                "Expected " name " to be called, but it was not");                                               \
    } while (0)
// The name has to be a string literal, because it is joined to the message at compile time. A
// failure is recorded and the test goes on, and the copied TestDetails carry the line of the
// macro's use. The do-while makes the macro a single statement, so it also fits in an unbraced if.
#define CHECK_NOT_CALLED(counter, name)                                                                           \
    do                                                                                                            \
    {                                                                                                             \
        if ((counter) > 0)                                                                                        \
            UnitTest::CurrentTest::Results()->OnTestFailure(                                                      \
                UnitTest::TestDetails(*UnitTest::CurrentTest::Details(), __LINE__),                               \
                "Expected " name " not to be called, but it was");                                               \
    } while (0)
