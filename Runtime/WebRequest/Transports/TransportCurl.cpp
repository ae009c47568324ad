/*
 * Performs one HTTP attempt per DoRequest call on a libcurl easy handle that lives as long as the
 * transport. DoRequest clears the last attempt's state, sets the options, builds the header list
 * and blocks in curl_easy_perform, while libcurl calls the static callbacks, which pass bytes
 * between it and the handlers held in members. A callback can stop a transfer only through its
 * return value, so the reason is left in m_Refusal, the idle watch or the download handler, and
 * ResultOf reads it afterwards to choose the WebError. PostRequest then frees the header list.
 */
#include "Runtime/WebRequest/Transports/TransportCurl.h"
#include "Runtime/Misc/BuildInfo.h"
#include "Runtime/Threads/Mutex.h"
#include "Runtime/WebRequest/DownloadHandler/DownloadHandler.h"
#include "Runtime/WebRequest/Helpers/HeaderHelper.h"
#include "Runtime/WebRequest/Helpers/HttpHelper.h"
#include "Runtime/WebRequest/NorvoWebRequestManager.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/Word.h"
#include "Runtime/WebRequest/Transports/CurlContentEncoding.h"
#include "Runtime/WebRequest/Transports/CurlHeaderLines.h"
#include "Runtime/WebRequest/Transports/CurlLocalFile.h"
#include "Runtime/WebRequest/Transports/CurlTrustedAuthorities.h"
#include "Runtime/WebRequest/Transports/CurlURLEscaping.h"
#include "Runtime/WebRequest/UploadHandler/UploadHandler.h"

#include <curl/curl.h>

#include <cstdint>
#include <string>
#include <vector>

namespace
{
    CURL* Handle(void* handle)
    {
        return static_cast<CURL*>(handle);
    }

    bool IsWebScheme(const std::string& url)
    {
        return StrNICmp(url.c_str(), "http://", 7) == 0 || StrNICmp(url.c_str(), "https://", 8) == 0;
    }
}

TransportCurl::TransportCurl()
{
    // The retain comes before the easy handle is made. m_Handle stays null if curl_easy_init
    // fails, which DoRequest reports as kWebErrorBackendInitialization.
    m_Retained = NorvoWebRequestManager::CurlRetain();
    m_Handle = curl_easy_init();
}

TransportCurl::~TransportCurl()
{
    FreeHeaderList();
    // Runs opposite to the constructor: the easy handle is closed before the retain is given back,
    // and only a retain that succeeded is released.
    if (m_Handle != nullptr)
        curl_easy_cleanup(Handle(m_Handle));
    if (m_Retained)
        NorvoWebRequestManager::CurlRelease();
}

void TransportCurl::SetAdditionalCAFile(const char* path)
{
    SetAdditionalTrustedAuthorityFile(path);
}

std::string TransportCurl::GetUserAgent()
{
    // The libcurl part is kept as servers may match it.
    return std::string("NorvoPlayer/") + kNorvoVersion + " (NorvoWebRequest/1.0, libcurl/7.38.0-DEV)";
}

// Rounds down to whole seconds, except that 1 to 999 ms become 1: a plain division would give 0,
// which means no time-out. So 500 gives 1, 1999 gives 1 and 2500 gives 2.
long TransportCurl::TimeoutSeconds(unsigned int timeoutMs)
{
    if (timeoutMs == 0)
        return 0;
    return timeoutMs < 1000 ? 1 : static_cast<long>(timeoutMs / 1000);
}

// Looks at the code alone; results that need the attempt's state are settled in ResultOf, which
// comes here last. A code without a case, such as CURLE_UNSUPPORTED_PROTOCOL, becomes
// kWebErrorUnknown.
WebError TransportCurl::TransformCurlErrorToWebError(int code)
{
    switch (code)
    {
        case CURLE_OK: return kWebErrorOK;
        case CURLE_FAILED_INIT: return kWebErrorBackendInitialization;
        case CURLE_URL_MALFORMAT: return kWebErrorMalformedURL;
        case CURLE_COULDNT_RESOLVE_PROXY: return kWebErrorCannotResolveProxy;
        case CURLE_COULDNT_RESOLVE_HOST: return kWebErrorCannotResolveDestinationHost;
        case CURLE_COULDNT_CONNECT: return kWebErrorCannotConnectToDestinationHost;
        case CURLE_REMOTE_ACCESS_DENIED: return kWebErrorAccessDenied;
        case CURLE_HTTP_RETURNED_ERROR: return kWebErrorUnknownHTTPError;
        case CURLE_WRITE_ERROR: return kWebErrorUnableToWriteData;
        case CURLE_READ_ERROR: return kWebErrorUnableToReadData;
        case CURLE_OUT_OF_MEMORY: return kWebErrorOutOfMemory;
        case CURLE_OPERATION_TIMEDOUT: return kWebErrorRequestTimeout;
        case CURLE_HTTP_POST_ERROR: return kWebErrorHTTPPostTransmission;
        case CURLE_SSL_CONNECT_ERROR: return kWebErrorSSLConnection;
        case CURLE_ABORTED_BY_CALLBACK: return kWebErrorRequestAborted;
        case CURLE_TOO_MANY_REDIRECTS: return kWebErrorRedirectLimitExceeded;
        case CURLE_GOT_NOTHING: return kWebErrorNoDataInResponse;
        case 53:  // the SSL engine results of the table, by value
        case 54:
        case 64:
        case 66: return kWebErrorSSLNotSupported;
        case CURLE_SEND_ERROR: return kWebErrorTransmitFailed;
        case CURLE_RECV_ERROR: return kWebErrorReceiveFailed;
        case CURLE_SSL_CERTPROBLEM: return kWebErrorErroneousSSLCertificate;
        case CURLE_SSL_CIPHER: return kWebErrorSSLCipherUnavailable;
        case 60: return kWebErrorSSLCACertificate;
        case CURLE_BAD_CONTENT_ENCODING: return kWebErrorUnrecognizedContentEncoding;
        case CURLE_LOGIN_DENIED: return kWebErrorLoginFailed;
        case CURLE_SSL_SHUTDOWN_FAILED: return kWebErrorSSLShutdownFailed;
        default: return kWebErrorUnknown;
    }
}

// Records the line twice: in the curl_slist that libcurl reads during the transfer, and in
// m_LastHeaderLines, which outlives FreeHeaderList so that the lines can be read after the
// attempt.
void TransportCurl::AddHeaderLine(const std::string& line)
{
    m_HeaderList = curl_slist_append(m_HeaderList, line.c_str());
    m_LastHeaderLines.push_back(line);
}

// Nulls the pointer so that a repeated call does nothing and the next AddHeaderLine starts a new
// list.
void TransportCurl::FreeHeaderList()
{
    if (m_HeaderList != nullptr)
    {
        curl_slist_free_all(m_HeaderList);
        m_HeaderList = nullptr;
    }
}

WebError TransportCurl::DoRequest(const std::string& url, unsigned int timeoutMs, NorvoWebRequestMethod method,
                                  const std::string& customMethod, bool chunkedTransfer, bool useHttpContinue,
                                  HeaderHelper* headers, UploadHandler* uploadHandler, DownloadHandler* downloadHandler,
                                  ResponseHelper* response)
{
    // Both early returns leave m_AttemptMade alone, so a call that ends here does not count as the
    // first attempt.
    if (IsAborted())
        return kWebErrorRequestAborted;
    if (m_Handle == nullptr)
        return kWebErrorBackendInitialization;
    // Borrowed without a Retain: the caller has to keep both handlers alive until DoRequest
    // returns.
    m_UploadHandler = uploadHandler;
    m_DownloadHandler = downloadHandler;
    m_HeadRequest = method == kHttpVerbHEAD;
    m_Refusal = kWebErrorOK;
    m_RefusalText.clear();
    m_CurlError[0] = '\0';
    m_HeaderLines = CurlHeaderLines();
    // A script may read its own local files, with GET or HEAD; no redirect
    // leads to one, and no request writes one.
    m_FollowsRedirect = m_AttemptMade;
    // Set only after m_FollowsRedirect has taken the old value: the first attempt sees false, each
    // later one true.
    m_AttemptMade = true;
    // The local-file checks and libcurl get this same escaped string, so they judge the same URL.
    const std::string transportUrl = CurlURLEscaping::EscapeForTransport(url);
    m_LocalFile = !m_FollowsRedirect && CurlURLEscaping::IsLocalFile(transportUrl);
    if (m_LocalFile && method != kHttpVerbGET && method != kHttpVerbHEAD)
        return EndWithErrorLine(url, kWebErrorInvalidHTTPMethod, "a local file is only read, with GET or HEAD");
    if (m_LocalFile)
    {
        const std::string refusal = CurlLocalFile::Refusal(transportUrl);
        if (!refusal.empty())
            return EndWithErrorLine(url, kWebErrorUnableToReadData, refusal);
    }

    CURL* handle = Handle(m_Handle);
    const std::string userAgent = GetUserAgent();
    curl_easy_setopt(handle, CURLOPT_URL, transportUrl.c_str());
    // libcurl calls the progress callback only with NOPROGRESS at 0. Aborts and the idle limit are
    // noticed there even while no data moves.
    curl_easy_setopt(handle, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(handle, CURLOPT_XFERINFODATA, this);
    curl_easy_setopt(handle, CURLOPT_XFERINFOFUNCTION, &TransportCurl::CurlProgressCallback);
    curl_easy_setopt(handle, CURLOPT_WRITEDATA, this);
    curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, &TransportCurl::CurlWriteDataCallback);
    // Asks for an unencoded body; TakeHeaderField refuses a reply that is encoded all the same.
    curl_easy_setopt(handle, CURLOPT_ACCEPT_ENCODING, "identity");
    curl_easy_setopt(handle, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(handle, CURLOPT_SSL_VERIFYPEER, 1L);
    // Keeps libcurl from using signals for its time-outs, since those act on the whole process and
    // not just on the request's worker.
    curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(handle, CURLOPT_USERAGENT, userAgent.c_str());
    curl_easy_setopt(handle, CURLOPT_HEADERFUNCTION, &TransportCurl::CurlReceiveHeaderCallback);
    curl_easy_setopt(handle, CURLOPT_HEADERDATA, this);
    m_HeaderLines.WatchRawBody(handle);
    // libcurl keeps this pointer, not a copy, and may write up to CURL_ERROR_SIZE (256) bytes, so
    // the buffer is a member that lives as long as the handle.
    curl_easy_setopt(handle, CURLOPT_ERRORBUFFER, m_CurlError);
    // Only the web's schemes, or the script's own local file: a Location
    // may not reach local files or other protocols.
    curl_easy_setopt(handle, CURLOPT_PROTOCOLS_STR, m_LocalFile ? "file" : "http,https");
    ApplyTrustedAuthorities(handle);
    const long timeout = TimeoutSeconds(timeoutMs);
    if (timeout != 0)
        curl_easy_setopt(handle, CURLOPT_TIMEOUT, timeout);

    // The handle may still point at the list freed here; CURLOPT_HTTPHEADER replaces it before
    // curl_easy_perform runs.
    FreeHeaderList();
    m_LastHeaderLines.clear();

    bool sendsBody = false;
    switch (method)
    {
        case kHttpVerbGET:
            curl_easy_setopt(handle, CURLOPT_HTTPGET, 1L);
            break;
        case kHttpVerbPOST:
            curl_easy_setopt(handle, CURLOPT_POST, 1L);
            // With null POSTFIELDS libcurl fetches the body through the read callback.
            curl_easy_setopt(handle, CURLOPT_POSTFIELDS, nullptr);
            AddHeaderLine(chunkedTransfer ? "Transfer-Encoding: chunked" : "Transfer-Encoding: identity");
            if (uploadHandler != nullptr)
            {
                curl_easy_setopt(handle, CURLOPT_READFUNCTION, &TransportCurl::CurlReadDataCallback);
                curl_easy_setopt(handle, CURLOPT_READDATA, this);
                // The size is what is left, not the full length: an UploadHandlerRaw whose 10
                // bytes have already gone out announces 0 until its Reset is called.
                curl_easy_setopt(handle, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(uploadHandler->GetNumBytesLeft()));
            }
            else
                curl_easy_setopt(handle, CURLOPT_POSTFIELDSIZE, 0L);
            sendsBody = true;
            break;
        case kHttpVerbHEAD:
            curl_easy_setopt(handle, CURLOPT_NOBODY, 1L);
            break;
        case kHttpVerbCUSTOM:
        case kHttpVerbPUT:
            // PUT and custom verbs both go out as uploads; the custom verb only replaces the
            // method name in the request line.
            if (method == kHttpVerbCUSTOM)
            {
                if (customMethod.empty())
                    return kWebErrorInvalidHTTPMethod;
                curl_easy_setopt(handle, CURLOPT_CUSTOMREQUEST, customMethod.c_str());
            }
            curl_easy_setopt(handle, CURLOPT_UPLOAD, 1L);
            curl_easy_setopt(handle, CURLOPT_READFUNCTION, &TransportCurl::CurlReadDataCallback);
            curl_easy_setopt(handle, CURLOPT_READDATA, this);
            curl_easy_setopt(handle, CURLOPT_INFILESIZE_LARGE,
                             curl_off_t(uploadHandler != nullptr ? uploadHandler->GetNumBytesLeft() : 0));
            sendsBody = true;
            break;
        default:
            return kWebErrorInvalidHTTPMethod;
    }

    // A header line with nothing after the colon removes the header libcurl would add itself, here
    // "Expect: 100-continue". That header is left to libcurl only when useHttpContinue is set and
    // a body with bytes in it is sent; a GET or an empty POST gets the bare line.
    const bool bodyLeft = uploadHandler != nullptr && uploadHandler->GetNumBytesLeft() > 0;
    if (!(sendsBody && bodyLeft && useHttpContinue))
        AddHeaderLine("Expect:");

    if (headers != nullptr)
    {
        // The lock covers only the walk over the request's headers. It must be gone before the
        // transfer, in which TakeHeaderField takes the same mutex on this thread.
        Mutex::AutoLock lock(*m_ResponseMutex);
        for (const HeaderHelper::Map::value_type& entry : headers->GetHeaders())
            AddHeaderLine(entry.first + ": " + entry.second);
    }
    // libcurl does not copy the list, so it has to stay allocated until curl_easy_perform has
    // returned.
    curl_easy_setopt(handle, CURLOPT_HTTPHEADER, m_HeaderList);

    // Catches an abort that came during set-up, before any connection is opened.
    if (IsAborted())
        return kWebErrorRequestAborted;

    m_Response = response;
    // A long poll sets the request's time-out: it may then be silent as long.
    m_IdleWatch.Start(double(timeout));
    // Blocks until the transfer ends; the callbacks run inside this call.
    const CURLcode result = curl_easy_perform(handle);
    // The response belongs to the caller, so the pointer is dropped once no callback needs it.
    m_Response = nullptr;
    std::string detail;
    const WebError outcome = ResultOf(result, url, detail);
    // An empty detail means that the code says enough, as with a time-out, and no line is logged.
    if (!detail.empty())
        return EndWithErrorLine(url, outcome, detail);
    return outcome;
}

// Hands code back unchanged, so that a caller can log and return in one statement.
WebError TransportCurl::EndWithErrorLine(const std::string& url, WebError code, const std::string& why) const
{
    ErrorString(Format("Web request to %s failed (%s): %s", url.c_str(), GetWebErrorString(code), why.c_str()));
    return code;
}

// The first refusal wins, so a later one cannot hide the cause that stopped the transfer.
// DoRequest clears both fields for each attempt.
void TransportCurl::RefuseResponse(WebError code, const std::string& why)
{
    if (m_Refusal != kWebErrorOK)
        return;
    m_Refusal = code;
    m_RefusalText = why;
}

// A local file has no HTTP status, so only HEAD matters there. For HTTP the answer depends on the
// status line having arrived, which holds in the header, write and progress callbacks once a reply
// has begun.
bool TransportCurl::BodyFollows() const
{
    if (m_LocalFile)
        return !m_HeadRequest;
    const long status = GetStatus();
    return !m_HeadRequest && !HttpHelper::IsRedirectCode(status) && CurlTransferLimits::StatusHasBody(status);
}

// The order of the checks matters. A callback's stop arrives here as a bare CURLE_WRITE_ERROR or
// CURLE_ABORTED_BY_CALLBACK, so the idle watch, the handler's refusal and m_Refusal are asked
// before libcurl's code is read; otherwise a refused content encoding would end as
// kWebErrorUnableToWriteData.
WebError TransportCurl::ResultOf(int curlCode, const std::string& url, std::string& detail) const
{
    if (curlCode == CURLE_OK)
    {
        // A transfer that libcurl calls complete still fails if the header lines have something to
        // report.
        detail = m_HeaderLines.ExplainTransferFailure(curlCode, "");
        return detail.empty() ? kWebErrorOK : kWebErrorUnknownHTTPError;
    }
    if (m_IdleWatch.Expired())
        return kWebErrorRequestTimeout;
    if (m_DownloadHandler != nullptr && m_DownloadHandler->GetRefusal() != kWebErrorOK)
        return m_DownloadHandler->GetRefusal();
    if (m_Refusal != kWebErrorOK)
    {
        detail = m_RefusalText;
        return m_Refusal;
    }
    // The error buffer holds the more specific text but may be empty; the code's generic text then
    // takes its place.
    const std::string said = m_CurlError[0] != '\0' ? std::string(m_CurlError)
                                                    : std::string(curl_easy_strerror(CURLcode(curlCode)));
    switch (curlCode)
    {
        // Only http and https are let through (CURLOPT_PROTOCOLS_STR), and
        // file for the script's own URL, so a URL of another scheme, a
        // followed redirect's too, is refused here.
        case CURLE_UNSUPPORTED_PROTOCOL:
            // An http or https URL can give this result too, for instance with a libcurl built
            // without TLS; it then goes on to the checks after the switch.
            if (!IsWebScheme(url))
            {
                detail = m_FollowsRedirect ? "only http and https URLs are requested"
                                           : "only http, https and file URLs are requested";
                return kWebErrorUnsupportedProtocol;
            }
            break;
        // A local file gone or made unreadable since it was checked.
        case CURLE_FILE_COULDNT_READ_FILE: detail = said; return kWebErrorUnableToReadData;
        // A reply that breaks the protocol, such as a negative length.
        case CURLE_WEIRD_SERVER_REPLY: detail = said; return kWebErrorUnknownHTTPError;
        // The connection closed before the body the server announced.
        case CURLE_PARTIAL_FILE: detail = said; return kWebErrorReceiveFailed;
        default: break;
    }
    // A line longer than libcurl takes or one it could not store, a
    // malformed chunk: told as such.
    const std::string explained = m_HeaderLines.ExplainTransferFailure(curlCode, said.c_str());
    if (!explained.empty())
    {
        detail = explained;
        return kWebErrorUnknownHTTPError;
    }
    return TransformCurlErrorToWebError(curlCode);
}

WebError TransportCurl::PostRequest()
{
    FreeHeaderList();
    return kWebErrorOK;
}

// Also used during a transfer: the callbacks learn from it the status of the reply now arriving.
// It is 0 until a status has come.
long TransportCurl::GetStatus() const
{
    long status = 0;
    if (m_Handle != nullptr)
        curl_easy_getinfo(Handle(m_Handle), CURLINFO_RESPONSE_CODE, &status);
    return status;
}

// libcurl takes plain function pointers, so each static callback casts its user pointer back to
// the transport and forwards to the member function.
size_t TransportCurl::CurlWriteDataCallback(char* data, size_t size, size_t count, void* transport)
{
    return static_cast<TransportCurl*>(transport)->WriteDataCallback(data, size, count);
}

size_t TransportCurl::CurlReadDataCallback(char* buffer, size_t size, size_t count, void* transport)
{
    return static_cast<TransportCurl*>(transport)->ReadDataCallback(buffer, size, count);
}

size_t TransportCurl::CurlReceiveHeaderCallback(char* data, size_t size, size_t count, void* transport)
{
    return static_cast<TransportCurl*>(transport)->ReceiveHeaderCallback(data, size, count);
}

int TransportCurl::CurlProgressCallback(void* transport, long long downloadTotal, long long downloadNow,
                                        long long /*uploadTotal*/, long long uploadNow)
{
    return static_cast<TransportCurl*>(transport)->ProgressCallback(downloadTotal, downloadNow, uploadNow);
}

// A count smaller than length makes libcurl end the transfer with CURLE_WRITE_ERROR. The body of a
// redirect, or one without a handler, is dropped by reporting it as consumed.
size_t TransportCurl::WriteDataCallback(const char* data, size_t size, size_t count)
{
    if (IsAborted())
        return 0;
    const size_t length = size * count;
    if (HttpHelper::IsRedirectCode(GetStatus()))
        return length;
    if (m_DownloadHandler != nullptr)
        return m_DownloadHandler->OnReceiveData(data, length);
    return length;
}

size_t TransportCurl::ReadDataCallback(char* buffer, size_t size, size_t count)
{
    // A failure needs CURL_READFUNC_ABORT, as 0 would tell libcurl that the body is complete.
    if (IsAborted() || m_UploadHandler == nullptr)
        return CURL_READFUNC_ABORT;
    const int sent = m_UploadHandler->TransmitBytes(buffer, size, count);
    // SIGNAL_ABORT is -1 and has to be caught before the cast below, which would turn it into a
    // huge size.
    if (sent == UploadHandler::SIGNAL_ABORT)
        return CURL_READFUNC_ABORT;
    return static_cast<size_t>(sent);
}

size_t TransportCurl::ReceiveHeaderCallback(const char* data, size_t size, size_t count)
{
    const size_t length = size * count;
    if (length == 0)
        return 0;
    std::vector<CurlHeaderLines::Field> fields;
    const bool taken = m_HeaderLines.Feed(data, length, fields);
    // The fields that Feed gave back are taken before its verdict is looked at, so a refusal by
    // one of them is recorded first and stands.
    for (const CurlHeaderLines::Field& field : fields)
        if (!TakeHeaderField(field))
            return 0;
    if (!taken)
    {
        RefuseResponse(kWebErrorUnknownHTTPError, m_HeaderLines.Refusal());
        return 0;
    }
    return length;
}

bool TransportCurl::TakeHeaderField(const CurlHeaderLines::Field& field)
{
    // Trailers follow the body: they are read and counted, never taken as
    // the answer's headers.
    if (field.trailer)
        return true;
    const std::string& line = field.line;
    // The response gets the line before any check, so it also has the lines of a reply that is
    // refused below.
    if (m_Response != nullptr)
    {
        Mutex::AutoLock lock(*m_ResponseMutex);
        m_Response->GetHeaders().SetAllHeaders(line.data(), line.size());
    }
    // Encoding and length matter only for a body meant for the handler: a redirect marked as gzip
    // is not refused.
    if (!BodyFollows())
        return true;
    // Requests ask for the identity encoding only (scripts may not set
    // Accept-Encoding) and for no transfer coding: a body in another one is
    // refused, not decoded.
    std::string encoding;
    if (CurlContentEncoding::ParseEncodedLine(line.data(), line.size(), encoding))
    {
        RefuseResponse(kWebErrorUnrecognizedContentEncoding,
                       "the reply is in the content encoding \"" + encoding + "\", which the request did not ask for");
        return false;
    }
    if (CurlHeaderField::UnaskedTransferCoding(line, encoding))
    {
        RefuseResponse(kWebErrorUnrecognizedContentEncoding,
                       "the reply is in the transfer coding \"" + encoding + "\", which the request did not ask for");
        return false;
    }
    // libcurl reports no total for a chunked body, so the length a server
    // announces is taken from its header, before any of the body.
    std::uint64_t announced = 0;
    if (m_DownloadHandler != nullptr && CurlHeaderField::ContentLength(line, announced))
    {
        // The handler keeps its own refusal code, which ResultOf asks for, so no RefuseResponse is
        // needed here.
        m_DownloadHandler->OnReceiveContentLength(announced);
        if (m_DownloadHandler->GetRefusal() != kWebErrorOK)
            return false;
    }
    return true;
}

// A non-zero answer ends the transfer with CURLE_ABORTED_BY_CALLBACK, which ResultOf turns into a
// time-out or the handler's refusal where one applies. A downloadTotal of 0 means that libcurl
// knows no length.
int TransportCurl::ProgressCallback(long long downloadTotal, long long downloadNow, long long uploadNow)
{
    if (IsAborted() || m_IdleWatch.HasExpired(downloadNow, uploadNow))
        return 1;
    // A redirect's length is its own short body's, never the next hop's;
    // a HEAD answer's or a 304's describes a body that does not come.
    if (m_DownloadHandler != nullptr && downloadTotal > 0 && BodyFollows() &&
        static_cast<unsigned long long>(downloadTotal) > m_DownloadHandler->GetMemorySize())
        m_DownloadHandler->OnReceiveContentLength(static_cast<std::uint64_t>(downloadTotal));
    // A refused length stops the transfer before its body arrives.
    if (m_DownloadHandler != nullptr && m_DownloadHandler->GetRefusal() != kWebErrorOK)
        return 1;
    return 0;
}
