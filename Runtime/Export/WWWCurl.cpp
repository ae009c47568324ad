/*
 * Downloads one URL with libcurl on its own thread and keeps body, headers, progress and error for
 * the thread that asks. The constructor starts DownloadThread, Transfer sets up and runs the
 * request, and libcurl calls back for headers, body, upload and progress. Header lines set the
 * size limit and reserve memory before AppendBody stores bytes, and each write also feeds the web
 * stream hook. The partial-data mutex guards the headers, the transfer errors and the growth of
 * the body. m_Done is set last, so a reader who sees it finds the result complete.
 */
#include "Runtime/Export/WWWCurl.h"
#include "Runtime/WebRequest/Transports/CurlContentEncoding.h"
#include "Runtime/WebRequest/Transports/CurlHeaderLines.h"
#include "Runtime/Export/WWWArchiveStream.h"
#include "Runtime/Allocator/MappedBlock.h"
#include "PlatformDependent/OSX/PlatformUtilities.h"
#include "PlatformDependent/OSX/TimeSinceStartup.h"
#include "Runtime/AssetBundles/AssetBundleLoadFromMemoryAsyncOperation.h"
#include "Runtime/Misc/BuildInfo.h"
#include "Runtime/Utilities/HexDigits.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/Word.h"
#include "Runtime/VirtualFileSystem/ArchiveFileSystem/ArchiveStorageHeader.h"
#include "Runtime/WebRequest/Transports/CurlLocalFile.h"
#include "Runtime/WebRequest/Transports/CurlTrustedAuthorities.h"
#include "Runtime/WebRequest/Transports/CurlURLEscaping.h"

#include <curl/curl.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace
{
    // A length announced by the server reserves at most this much at once;
    // the body grows past it with the data actually received.
    const size_t kMaxAnnouncedReservation = 16 * 1024 * 1024;
    const long kMaxRedirects = 32;
}

// Constant-initialised, so the slot is ready before dynamic initialisers run. While it is empty,
// FeedNorvoWebStream does nothing.
constinit HookSlot<WWWCurl::WebStreamFeed> gWebStreamFeedHook;

bool WWWCurl::BeginsWithArchiveSignature(const std::uint8_t* data, size_t size)
{
    const char* const signatures[] = {ArchiveStorageHeader::kSignature, ArchiveStorageHeader::kSignatureWeb,
                                      ArchiveStorageHeader::kSignatureRaw};
    for (const char* signature : signatures)
    {
        // The signature's closing zero byte is compared too, so a longer word that merely begins
        // with the signature does not match. The size test keeps the comparison inside the data.
        const size_t length = std::strlen(signature) + 1;
        if (data != nullptr && size >= length && std::memcmp(data, signature, length) == 0)
            return true;
    }
    return false;
}

void WWWCurl::AttachArchiveStream(WWWArchiveStream* stream)
{
    // The new stream is retained before the old one is released, so attaching the same stream
    // again cannot drop its last reference in between. Null detaches the current stream.
    if (stream != nullptr)
        stream->Retain();
    if (WWWArchiveStream* previous = m_ArchiveStream.exchange(stream, std::memory_order_acq_rel))
        previous->Release();
}

bool WWWCurl::IsDone()
{
    // With a stream attached the end of the transfer is not enough: the archive has to be finished
    // as well, or an error has to be known.
    if (!m_Done.load())
        return false;
    WWWArchiveStream* stream = GetArchiveStream();
    if (stream == nullptr)
        return true;
    // Asked before the frame's walk: a complete stream is loadable now. One
    // that never got its last chunk stays unfinished: the download's own
    // error ends it then.
    stream->UpdateProgress();
    return stream->IsFinished() || GetError() != nullptr;
}

bool WWWCurl::IsCached() const
{
    const WWWArchiveStream* stream = GetArchiveStream();
    return stream != nullptr && stream->IsCached();
}

double WWWCurl::CalculateEta(std::uint64_t bytesNow, std::uint64_t bytesTotal, double startTime)
{
    // At least 0.1 seconds are assumed, which avoids a division by zero and wild rates at the
    // start. With 250 of 1000 bytes after 2 seconds, the rate is 125 per second and the remaining
    // 750 take 6 seconds. With no bytes yet the answer is infinity, or 0 when nothing is left.
    double elapsed = GetTimeSinceStartup() - startTime;
    if (elapsed < 0.1)
        elapsed = 0.1;
    const double left = bytesTotal > bytesNow ? double(bytesTotal - bytesNow) : 0.0;
    const double rate = double(bytesNow) / elapsed;
    if (rate <= 0.0)
        return left > 0.0 ? std::numeric_limits<double>::infinity() : 0.0;
    return left / rate;
}

std::string WWWCurl::DecodeEscapedURL(const std::string& text)
{
    // For "%41" the value goes from 0 to 4 to 65, which appends "A", and i then skips the two
    // digits. A plus sign is copied as it stands. Decoding cannot lengthen the text, so the
    // reserve is enough.
    std::string decoded;
    decoded.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i)
    {
        if (text[i] != '%')
        {
            decoded += text[i];
            continue;
        }
        if (i + 2 >= text.size())
            continue;  // a "%" among the last two characters is dropped
        int value = 0;
        for (size_t j = i + 1; j <= i + 2; ++j)
        {
            const int digit = HexDigitValue(text[j]);
            if (digit < 0)
                break;
            value = value * 16 + digit;
        }
        decoded += static_cast<char>(value);
        i += 2;
    }
    return decoded;
}

WWWCurl::WWWCurl(const char* url, const void* postData, int postLength, const Headers& headers, const Hash128& version,
                 std::uint32_t crc, bool storeInCache)
    : WWW(version, crc, storeInCache), m_URL(url != nullptr ? url : ""), m_ETA(std::numeric_limits<double>::infinity())
{
    m_StartTime = GetTimeSinceStartup();
    // The two contradictory argument pairs end with an error and m_Done set, without starting a
    // thread, so callers see a finished download. Null data with length 0 is a plain request
    // without a body.
    if (postData == nullptr && postLength > 0)
    {
        m_Error = "Internal error when creating request. Post data is NULL but length is larger than 0";
        m_Progress = 1.0f;
        m_Done = true;
        return;
    }
    if (postData != nullptr && postLength == 0)
    {
        m_Error = "Error when creating request. POST request with a zero-sized post buffer is not supported.";
        m_Progress = 1.0f;
        m_Done = true;
        return;
    }
    m_Headers = headers;
    if (postData != nullptr && postLength > 0)
    {
        // Copied, because the thread reads the body after the caller has its buffer back.
        const std::uint8_t* bytes = static_cast<const std::uint8_t*>(postData);
        m_Post.assign(bytes, bytes + postLength);
        m_HasBody = true;
    }
    m_Thread.SetName("WWWCurl");
    // Started last: the thread reads the URL, headers and body without a lock, so they must be
    // complete by now.
    m_Thread.Run(&WWWCurl::DownloadThread, this);
}

WWWCurl::~WWWCurl()
{
    // The flag makes the next callback stop the transfer. The wait has to come before the frees,
    // since until it exits the thread may still write the body, use the header list and feed the
    // stream.
    m_Abort = true;
    m_Thread.WaitForExit(true);
    if (WWWArchiveStream* stream = m_ArchiveStream.exchange(nullptr))
        stream->Release();
    MappedBlock::Free(m_Body, m_Capacity, kMemWebRequest);
    if (m_HeaderList != nullptr)
        curl_slist_free_all(m_HeaderList);
}

void* WWWCurl::DownloadThread(void* download)
{
    WWWCurl& self = *static_cast<WWWCurl*>(download);
    self.m_Result = self.Transfer();
    // A status error such as 404 counts as a failure here even when libcurl reports success. The
    // closing feed, which marks the last data, is left out after a failure or an abort.
    bool failed = self.m_Result != CURLE_OK;
    {
        Mutex::AutoLock lock(self.m_PartialDataMutex);
        failed = failed || !self.m_StatusError.empty() || !self.m_TransferError.empty();
    }
    if (!self.m_Abort.load() && !failed)
        self.FeedNorvoWebStream(true);
    self.m_Done = true;
    return nullptr;
}

// Runs the whole request on the download thread and returns libcurl's result code. Once the global
// set-up has succeeded, each way out calls curl_global_cleanup, so a new early return needs that
// call too.
int WWWCurl::Transfer()
{
    // libcurl counts its global users itself; this pairs with the clean-up.
    if (curl_global_init(CURL_GLOBAL_SSL) != CURLE_OK)
    {
        std::strncpy(m_CurlError, "Unable to initialize curl", sizeof(m_CurlError) - 1);
        return CURLE_FAILED_INIT;
    }
    // What the script gave stays the download's URL; libcurl gets it escaped.
    const std::string transportUrl = CurlURLEscaping::EscapeForTransport(m_URL);
    // A local file is checked before a handle exists. The refusal is stored as the transfer error,
    // which GetError prefers to libcurl's general text for the code.
    if (CurlURLEscaping::IsLocalFile(transportUrl))
    {
        const std::string refusal = CurlLocalFile::Refusal(transportUrl);
        if (!refusal.empty())
        {
            curl_global_cleanup();
            StopWithError("Cannot read " + m_URL + ": " + refusal);
            m_Progress = 1.0f;
            m_UploadProgress = 1.0f;
            m_ETA = 0.0;
            return CURLE_FILE_COULDNT_READ_FILE;
        }
    }
    CURL* handle = curl_easy_init();
    if (handle == nullptr)
    {
        curl_global_cleanup();
        std::strncpy(m_CurlError, "Unable to initialize curl", sizeof(m_CurlError) - 1);
        return CURLE_UNSUPPORTED_PROTOCOL;
    }
    curl_easy_setopt(handle, CURLOPT_URL, transportUrl.c_str());
    curl_easy_setopt(handle, CURLOPT_WRITEDATA, this);
    curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, &WWWCurl::WriteCallback);
    curl_easy_setopt(handle, CURLOPT_SSL_VERIFYPEER, 1L);
    // Without this, libcurl may use signals for its timeouts, which does not suit a program with
    // several threads.
    curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);
    // Asks for an unencoded body. A header from the script can still ask for encodings;
    // m_AsksForEncodings records that below, and TakeHeaderField consults it when an encoded reply
    // comes.
    curl_easy_setopt(handle, CURLOPT_ACCEPT_ENCODING, "identity");
    ApplyTrustedAuthorities(handle);

    Headers sent = m_Headers;
    m_AsksForEncodings = false;
    for (const Headers::value_type& header : sent)
        m_AsksForEncodings = m_AsksForEncodings || CurlContentEncoding::IsAcceptEncodingHeader(header.first);
    if (m_HasBody)
    {
        m_BytesPosted = 0;
        // No data pointer is set, so libcurl fetches the body through ReadCallback. The real size
        // replaces a Content-Length entry from the script, and the empty Expect entry keeps
        // libcurl from adding its own "Expect: 100-continue" and waiting for the answer.
        curl_easy_setopt(handle, CURLOPT_POST, 1L);
        curl_easy_setopt(handle, CURLOPT_POSTFIELDSIZE, long(m_Post.size()));
        curl_easy_setopt(handle, CURLOPT_READDATA, this);
        curl_easy_setopt(handle, CURLOPT_READFUNCTION, &WWWCurl::ReadCallback);
        sent["Content-Length"] = std::to_string(m_Post.size());
        sent["Expect"] = "";
    }
    // libcurl does not copy this list, so it has to outlive the transfer; the destructor frees it.
    for (const Headers::value_type& header : sent)
        m_HeaderList = curl_slist_append(m_HeaderList, (header.first + ": " + header.second).c_str());
    if (m_HeaderList != nullptr)
        curl_easy_setopt(handle, CURLOPT_HTTPHEADER, m_HeaderList);

    const std::string userAgent = std::string("NorvoPlayer/") + kNorvoVersion + " (http://norvo.engine)";
    curl_easy_setopt(handle, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(handle, CURLOPT_XFERINFODATA, this);
    curl_easy_setopt(handle, CURLOPT_XFERINFOFUNCTION, &WWWCurl::ProgressCallback);
    curl_easy_setopt(handle, CURLOPT_FOLLOWLOCATION, 1L);
    // Redirects stay bounded and on the web: an http answer may not send
    // the download into local files.
    curl_easy_setopt(handle, CURLOPT_MAXREDIRS, kMaxRedirects);
    curl_easy_setopt(handle, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    // The buffer belongs to the download, so GetError can still return the text after the handle
    // is gone.
    curl_easy_setopt(handle, CURLOPT_ERRORBUFFER, m_CurlError);
    curl_easy_setopt(handle, CURLOPT_USERAGENT, userAgent.c_str());
    curl_easy_setopt(handle, CURLOPT_CONNECTTIMEOUT, 30L);
    curl_easy_setopt(handle, CURLOPT_HEADERDATA, this);
    curl_easy_setopt(handle, CURLOPT_HEADERFUNCTION, &WWWCurl::HeaderCallback);
    m_HeaderLines.WatchRawBody(handle);
    SetupCurlProxyServerBasedOnEnvironmentVariable(handle);

    m_IdleWatch.Start();
    const CURLcode result = curl_easy_perform(handle);
    const std::string explained = m_HeaderLines.ExplainTransferFailure(result, m_CurlError);
    if (!explained.empty())
        RefuseReply(explained);
    curl_easy_cleanup(handle);
    curl_global_cleanup();
    // Set after a failure too, so that a progress display does not stop short of the end; the
    // error tells the two outcomes apart.
    m_Progress = 1.0f;
    m_UploadProgress = 1.0f;
    m_ETA = 0.0;
    return result;
}

void WWWCurl::SetupCurlProxyServerBasedOnEnvironmentVariable(void* curlHandle)
{
    CURL* handle = static_cast<CURL*>(curlHandle);
    // The environment variable takes precedence over the system's proxy settings. Those are asked
    // with the script's own URL, and their credentials are passed on when there are some.
    if (const char* proxy = std::getenv("NORVO_PROXYSERVER"))
    {
        printf_console("Setting up proxyserver from NORVO_PROXYSERVER environment variable. Setting to: %s\n", proxy);
        curl_easy_setopt(handle, CURLOPT_PROXY, proxy);
        return;
    }
    std::string proxy, auth;
    if (GetProxyForURL(m_URL, proxy, auth) && !proxy.empty())
    {
        curl_easy_setopt(handle, CURLOPT_PROXY, proxy.c_str());
        if (!auth.empty())
            curl_easy_setopt(handle, CURLOPT_PROXYUSERPWD, auth.c_str());
    }
}

void WWWCurl::StopWithError(const std::string& error)
{
    // The first error is kept, so a later consequence cannot hide the cause. The mutex is taken
    // here because the asking thread reads the text in GetError.
    Mutex::AutoLock lock(m_PartialDataMutex);
    if (m_TransferError.empty())
        m_TransferError = error;
}

bool WWWCurl::AcceptsBodyOf(std::uint64_t bytes)
{
    // A body of exactly the limit is accepted. The limit starts as the download's own and may be
    // narrowed to the announced length once the headers end.
    if (bytes <= m_BodyLimit)
        return true;
    CurlTransferLimits::LogBodyOverLimit(m_URL.c_str(), bytes, m_BodyLimit);
    StopWithError("Response body of " + std::to_string(bytes) + " bytes is over the download limit of " +
                  std::to_string(m_BodyLimit) + " bytes");
    return false;
}

size_t WWWCurl::AppendBody(const char* data, size_t length)
{
    const size_t size = m_BodySize.load();
    if (!AcceptsBodyOf(std::uint64_t(size) + length))
        return 0;
    // Growth leaves room for at least length more bytes. With a full 16 MiB block and 100 MiB
    // announced, the capped target of 16 MiB is too small for another 16 KiB, so the block grows
    // to 24 MiB plus 16 KiB. Growing by half keeps the number of reallocations low on long bodies.
    if (size + length > m_Capacity)
    {
        Mutex::AutoLock lock(m_PartialDataMutex);
        std::uint64_t target = m_EstimatedSize.load();
        if (target > kMaxAnnouncedReservation)
            target = kMaxAnnouncedReservation;
        if (m_Capacity + length > target)
            target = std::uint64_t(double(m_Capacity) * 1.5) + length;
        std::uint8_t* grown = static_cast<std::uint8_t*>(
            MappedBlock::Reallocate(m_Body, m_Capacity, size_t(target), kMemWebRequest));
        if (grown == nullptr)
        {
            ErrorString("WWW: out of memory");
            return 0;
        }
        // Pointer and capacity change together under the mutex and after success, so they describe
        // the same block when it is freed.
        m_Body = grown;
        m_Capacity = size_t(target);
    }
    std::memcpy(m_Body + size, data, length);
    // The size is stored after the copy, so it does not count bytes that are still being written.
    m_BodySize.store(size + length);
    return length;
}

size_t WWWCurl::WriteCallback(char* data, size_t size, size_t count, void* download)
{
    WWWCurl& self = *static_cast<WWWCurl*>(download);
    // A return value other than the offered count makes libcurl stop with a write error. A 0
    // therefore serves an abort here, and an exceeded limit or failed allocation in AppendBody.
    if (self.m_Abort.load())
        return 0;
    const size_t appended = self.AppendBody(data, size * count);
    self.FeedNorvoWebStream(false);
    return appended;
}

size_t WWWCurl::ReadCallback(char* buffer, size_t size, size_t count, void* download)
{
    WWWCurl& self = *static_cast<WWWCurl*>(download);
    if (self.m_Abort.load())
        return CURL_READFUNC_ABORT;
    size_t wanted = size * count;
    // A body of 100 bytes asked for in pieces of 60 gives 60, then 40, then 0, which tells libcurl
    // that the data has ended.
    const size_t left = self.m_Post.size() - self.m_BytesPosted;
    if (wanted > left)
        wanted = left;
    std::memcpy(buffer, self.m_Post.data() + self.m_BytesPosted, wanted);
    self.m_BytesPosted += wanted;
    return wanted;
}

size_t WWWCurl::HeaderCallback(char* data, size_t size, size_t count, void* download)
{
    WWWCurl& self = *static_cast<WWWCurl*>(download);
    if (self.m_Abort.load())
        return 0;
    const size_t length = size * count;
    std::vector<CurlHeaderLines::Field> fields;
    const bool taken = self.m_HeaderLines.Feed(data, length, fields);
    // Fields completed by this call are handled before the parser's own refusal, so an error from
    // a field is stored first and kept.
    for (const CurlHeaderLines::Field& field : fields)
        if (!self.TakeHeaderField(field))
            return 0;
    if (!taken)
    {
        self.RefuseReply(self.m_HeaderLines.Refusal());
        return 0;
    }
    return length;
}

void WWWCurl::RefuseReply(const std::string& why)
{
    ErrorString(Format("Download of %s stopped: %s", m_URL.c_str(), why.c_str()));
    StopWithError("The response was refused: " + why);
}

bool WWWCurl::TakeHeaderField(const CurlHeaderLines::Field& field)
{
    // Trailers follow the body: read and counted, never taken as headers.
    if (field.trailer)
        return true;
    const std::string& line = field.line;
    int status = 0;
    // A status line opens a new response, so after a redirect the previous length and encoding are
    // forgotten. From "HTTP/1.1 200 OK" the version is skipped and 200 is read.
    if (std::sscanf(line.c_str(), "HTTP/%*s %d", &status) == 1)
    {
        m_HeaderStatus = status;
        m_Announced = 0;
        m_EncodedBody = false;
    }
    // A redirect's length is its own body's; a 304's describes no body.
    const bool redirect = m_HeaderStatus >= 300 && m_HeaderStatus < 400;
    const bool bodyFollows = !redirect && CurlTransferLimits::StatusHasBody(m_HeaderStatus);
    std::string encoding;
    if (bodyFollows && CurlContentEncoding::ParseEncodedLine(line.data(), line.size(), encoding))
    {
        // libcurl decodes by the field's first line only: a folded one is
        // not taken even when asked for.
        if (!m_AsksForEncodings || field.folded)
        {
            StopWithError("The response is in the content encoding \"" + encoding +
                          "\", which the request did not ask for");
            return false;
        }
        m_EncodedBody = true;
    }
    if (bodyFollows && CurlHeaderField::UnaskedTransferCoding(line, encoding))
    {
        StopWithError("The response is in the transfer coding \"" + encoding + "\", which the request did not ask for");
        return false;
    }
    std::uint64_t announced = 0;
    if (bodyFollows && CurlHeaderField::ContentLength(line, announced))
    {
        // A length the download cannot hold fails before its body comes.
        if (!AcceptsBodyOf(announced))
            return false;
        m_Announced = announced;
        ReserveAnnounced(announced);
    }
    // The length bounds the body unless it is the encoded one's: the
    // decoded body is bounded by the download limit.
    if (line.empty() && bodyFollows && m_Announced != 0 && !m_EncodedBody)
        m_BodyLimit = m_Announced;
    {
        Mutex::AutoLock lock(m_PartialDataMutex);
        // Each line keeps its own line end and gets one more.
        m_ResponseHeaders += line;
        m_ResponseHeaders += "\r\n\r\n";
    }
    // Called after the block above has released the mutex, because the function takes it itself.
    SetErrorFromResponseHeaders();
    return true;
}

void WWWCurl::ReserveAnnounced(std::uint64_t announced)
{
    // An announced 100 MiB reserves 16 MiB now, while m_EstimatedSize keeps the full 100 MiB. A
    // failed reservation is not an error: AppendBody asks for memory again when data arrives.
    if (announced <= m_Capacity)
        return;
    // The length is a hint: reserve it at once only up to the cap.
    const size_t reservation = announced < kMaxAnnouncedReservation ? size_t(announced) : kMaxAnnouncedReservation;
    Mutex::AutoLock lock(m_PartialDataMutex);
    if (reservation > m_Capacity)
    {
        if (std::uint8_t* grown = static_cast<std::uint8_t*>(
                MappedBlock::Reallocate(m_Body, m_Capacity, reservation, kMemWebRequest)))
        {
            m_Body = grown;
            m_Capacity = reservation;
        }
    }
    m_EstimatedSize.store(announced);
}

int WWWCurl::ProgressCallback(void* download, long long downloadTotal, long long downloadNow, long long uploadTotal,
                              long long uploadNow)
{
    WWWCurl& self = *static_cast<WWWCurl*>(download);
    // A result other than 0 makes libcurl abort the transfer. libcurl also calls this while no
    // data moves, which is what lets the idle check below end a stalled download.
    if (self.m_Abort.load())
        return 1;
    if (self.m_IdleWatch.HasExpired(downloadNow, uploadNow))
    {
        self.StopWithError(
            Format("Download timed out: no data for %g seconds", CurlTransferLimits::GetIdleTimeoutSeconds()));
        return 1;
    }
    // Once the reply's length is known, the upload counts as complete. With neither total known,
    // the last values stay.
    if (downloadTotal > 0)
    {
        self.m_EstimatedSize.store(std::uint64_t(downloadTotal));
        self.m_Progress = float(double(downloadNow) / double(downloadTotal));
        self.m_ETA = CalculateEta(std::uint64_t(downloadNow), std::uint64_t(downloadTotal), self.m_StartTime);
        self.m_UploadProgress = 1.0f;
    }
    else if (uploadTotal > 0)
        self.m_UploadProgress = float(double(uploadNow) / double(uploadTotal));
    return 0;
}

void WWWCurl::SetErrorFromResponseHeaders()
{
    Mutex::AutoLock lock(m_PartialDataMutex);
    // The answer now arriving decides: a redirect to a missing page is an
    // error. libcurl follows only redirects, so an error answer is the last.
    const size_t start = FinalResponseStart(m_ResponseHeaders);
    // Runs after each header line, so a stored status error is left as it is. From "HTTP/1.1 404
    // Not Found" the part after the first space is read as 404 and becomes the error text; a
    // status below 400 stores nothing.
    if (!m_StatusError.empty() || m_ResponseHeaders.compare(start, 4, "HTTP") != 0)
        return;
    std::string status = m_ResponseHeaders.substr(start, m_ResponseHeaders.find('\n', start) - start);
    const size_t space = status.find(' ');
    if (space == std::string::npos)
        return;
    status = status.substr(space + 1);
    if (std::atoi(status.c_str()) >= 400)
        m_StatusError = status;
}

void WWWCurl::FeedNorvoWebStream(bool finished)
{
    if (const WebStreamFeed feed = gWebStreamFeedHook.Get())
        feed(*this, finished);
}

const std::uint8_t* WWWCurl::GetData()
{
    BlockUntilDone();
    // Waits for the thread, so the block can no longer move. The pointer stays the download's
    // property and ends with it; an empty body gives null even if memory was reserved.
    return m_BodySize.load() == 0 ? nullptr : m_Body;
}

size_t WWWCurl::GetSize()
{
    BlockUntilDone();
    return m_BodySize.load();
}

size_t WWWCurl::GetCapacity()
{
    Mutex::AutoLock lock(m_PartialDataMutex);
    return m_Capacity;
}

float WWWCurl::GetETA()
{
    return m_Done.load() ? 0.0f : float(m_ETA.load());
}

void WWWCurl::Cancel()
{
    // The error is set first, so that GetError reports the cancellation and not the abort it
    // causes in libcurl.
    SetError("WWW request was cancelled");
    if (m_Thread.IsRunning())
        m_Abort = true;
}

const char* WWWCurl::GetError()
{
    // The most specific error comes first: one already kept, then the archive stream's, then the
    // transfer's or the server's status, and last libcurl's text. A refused reply also ends in a
    // libcurl write error, which would say nothing about the reason. The libcurl parts wait for
    // m_Done, since the thread may still be writing them.
    if (!m_Error.empty())
        return m_Error.c_str();
    if (WWWArchiveStream* stream = GetArchiveStream(); stream != nullptr && stream->HasError())
    {
        // The text is stored in a member because the caller receives a bare pointer.
        if (m_ArchiveStreamError.empty())
            m_ArchiveStreamError = std::string(stream->GetErrorText()) + " URL: " + m_URL;
        return m_ArchiveStreamError.c_str();
    }
    {
        Mutex::AutoLock lock(m_PartialDataMutex);
        const std::string& own = !m_TransferError.empty() ? m_TransferError : m_StatusError;
        if (!own.empty())
        {
            // Kept as the download's own error from now on.
            m_Error = own;
            return m_Error.c_str();
        }
    }
    if (m_Done.load() && m_CurlError[0] != '\0')
        return m_CurlError;
    if (m_Done.load() && m_Result != CURLE_OK)
        return curl_easy_strerror(CURLcode(m_Result));
    return nullptr;
}

std::string WWWCurl::GetResponseHeaders()
{
    Mutex::AutoLock lock(m_PartialDataMutex);
    return m_ResponseHeaders;
}

void WWWCurl::BlockUntilDone()
{
    m_Thread.WaitForExit(false);
}

void WWWCurl::SetThreadPriority(ThreadPriority priority)
{
    WWW::SetThreadPriority(priority);
    // The priority goes to the download thread and to an attached stream's decompression, so both
    // follow the same setting.
    m_Thread.SetPriority(priority);
    if (WWWArchiveStream* stream = GetArchiveStream())
        stream->SetDecompressionPriority(priority);
}

int WWWCurl::GetAssetBundleInstanceId()
{
    if (m_BundleMade)
        return m_BundleInstanceID;
    // Marked before the work, so a failed attempt is remembered as well and later calls return
    // without trying again. The call waits for the download to end.
    m_BundleMade = true;
    BlockUntilDone();
    if (WWWArchiveStream* stream = GetArchiveStream())
    {
        stream->UpdateProgress();
        m_BundleInstanceID = stream->GetAssetBundleInstanceId();
        return m_BundleInstanceID;
    }
    // Without a stream the whole body is loaded from memory. A failed download, or a body that
    // does not begin like an archive, gives 0 without creating an operation.
    if (GetError() != nullptr || !BeginsWithArchiveSignature(m_Body, m_BodySize.load()))
        return 0;
    AssetBundleLoadFromMemoryAsyncOperation* operation = new AssetBundleLoadFromMemoryAsyncOperation();
    operation->SetExpectedCRC(m_CRC);
    operation->ExecuteSynchronously(m_Body, m_BodySize.load());
    // The ID is read before Release, which may destroy the operation.
    m_BundleInstanceID = operation->GetAssetBundleInstanceID();
    operation->Release();
    return m_BundleInstanceID;
}
