/*
 * Plays scripted HTTP replies to a client from one serving thread, with a second thread as
 * watchdog. Serve accepts connections one after another, and Handle takes a connection through
 * ReadRequest, the lookup in m_Responses and SendResponse before the next is accepted, so a held
 * or stalled reply keeps later clients waiting. m_Mutex guards the scripts, the recorded requests,
 * the release flag and the time of the last connection; m_Changed wakes the waits on them.
 * Stopping sets m_Stopping first and then writes to the wake pipe, so both threads can be joined
 * before the sockets and the TLS context go.
 */
#include "Runtime/WebRequest/testing/LocalHttpServer.h"
#include "Runtime/WebRequest/testing/TestCertificates.h"

#include <openssl/err.h>
#include <openssl/ssl.h>
#include <zlib.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <strings.h>

namespace
{
    // 64 MiB, applied to the unread buffer and to each length a client declares, chunk by chunk.
    const size_t kMaxRequestBytes = 64 * 1024 * 1024;

    // Changes ASCII letters alone, so the result does not depend on the locale. The text is taken
    // by value and altered in place.
    std::string LowerCase(std::string text)
    {
        for (char& c : text)
            if (c >= 'A' && c <= 'Z')
                c = static_cast<char>(c - 'A' + 'a');
        return text;
    }
}

// One accepted client, living for a single turn of the loop in Serve: leaving the turn by any path
// closes it. Pass it by reference, since a copy's destructor would close the same socket a second
// time.
struct LocalHttpServer::Connection
{
    int socket = -1;
    SSL* tls = nullptr;
    // Bytes received but not yet taken by ReadUntil or ReadExactly. A read may bring the head and
    // part of the body together, and the surplus waits here for the next call.
    std::string pending;
    const std::atomic<bool>* stopping = nullptr;

    ~Connection()
    {
        if (tls != nullptr)
        {
            // The TLS close notice needs the socket still open, so this comes before close.
            // SSL_free leaves the descriptor alone because SSL_set_fd does not hand over its
            // ownership.
            SSL_shutdown(tls);
            SSL_free(tls);
        }
        if (socket >= 0)
            close(socket);
    }

    // Waits in short steps so that stopping the server ends every wait.
    bool WaitReadable()
    {
        // Bytes that OpenSSL has already decrypted are no longer in the socket, so poll would not
        // report them and the wait could go on with data at hand.
        if (tls != nullptr && SSL_pending(tls) > 0)
            return true;
        while (!stopping->load())
        {
            pollfd entry = {socket, POLLIN, 0};
            const int ready = poll(&entry, 1, 50);
            // A hang-up or a socket error also counts as ready; the read that follows then reports
            // the end.
            if (ready > 0)
                return true;
            if (ready < 0)
                return false;
        }
        return false;
    }

    // 0 at the end of the stream or on failure.
    size_t ReadSome(char* buffer, size_t size)
    {
        // A server stop looks the same to callers as the end of the stream, which is how it ends
        // their read loops.
        if (!WaitReadable())
            return 0;
        if (tls != nullptr)
        {
            const int got = SSL_read(tls, buffer, static_cast<int>(size));
            return got > 0 ? static_cast<size_t>(got) : 0;
        }
        const ssize_t got = recv(socket, buffer, size, 0);
        return got > 0 ? static_cast<size_t>(got) : 0;
    }

    // Adds one read of up to 16 KiB to pending. False means that no more can come or that the
    // unread bytes have passed the limit; either way the request is given up.
    bool Fill()
    {
        char buffer[16384];
        const size_t got = ReadSome(buffer, sizeof(buffer));
        if (got == 0)
            return false;
        pending.append(buffer, got);
        return pending.size() <= kMaxRequestBytes;
    }

    // Takes everything up to and including the marker. With "5\r\nhello\r\n" pending and the
    // marker "\r\n", out becomes "5\r\n" and "hello\r\n" stays for the next call. On failure out
    // is left untouched.
    bool ReadUntil(const std::string& marker, std::string& out)
    {
        size_t found;
        while ((found = pending.find(marker)) == std::string::npos)
            if (!Fill())
                return false;
        out = pending.substr(0, found + marker.size());
        pending.erase(0, found + marker.size());
        return true;
    }

    // Looks at the pending bytes before reading more, so a count of 0 succeeds at once with an
    // empty out, without waiting for the client.
    bool ReadExactly(size_t count, std::string& out)
    {
        while (pending.size() < count)
            if (!Fill())
                return false;
        out = pending.substr(0, count);
        pending.erase(0, count);
        return true;
    }

    // Repeats until all is sent, as one call may take just a part. Empty data succeeds without a
    // call to send or SSL_write.
    bool Write(const std::string& data)
    {
        size_t sent = 0;
        while (sent < data.size())
        {
            if (tls != nullptr)
            {
                const int wrote = SSL_write(tls, data.data() + sent, static_cast<int>(data.size() - sent));
                if (wrote <= 0)
                    return false;
                sent += static_cast<size_t>(wrote);
            }
            else
            {
                // MSG_NOSIGNAL turns a write to a client that has gone into an error return; by
                // default SIGPIPE would end the whole test process.
                const ssize_t wrote = send(socket, data.data() + sent, data.size() - sent, MSG_NOSIGNAL);
                if (wrote <= 0)
                    return false;
                sent += static_cast<size_t>(wrote);
            }
        }
        return true;
    }
};

bool LocalHttpServer::RecordedRequest::HasHeaderLine(const std::string& line) const
{
    // The added CR LF in front lets the first line match like the others, and the one behind rules
    // out a mere prefix: "Accept: a" does not match "Accept: ab". Unlike the lookups by name, this
    // compares case exactly.
    return ("\r\n" + headerBlock).find("\r\n" + line + "\r\n") != std::string::npos;
}

// An absent header and one with an empty value both give an empty string; HasHeader tells them
// apart. Spaces after the colon are skipped, while those at the end of the value are kept.
std::string LocalHttpServer::RecordedRequest::Header(const std::string& name) const
{
    size_t start = 0;
    while (start < headerBlock.size())
    {
        size_t end = headerBlock.find("\r\n", start);
        if (end == std::string::npos)
            end = headerBlock.size();
        const std::string line = headerBlock.substr(start, end - start);
        const size_t colon = line.find(':');
        if (colon != std::string::npos && strcasecmp(line.substr(0, colon).c_str(), name.c_str()) == 0)
        {
            size_t value = colon + 1;
            while (value < line.size() && line[value] == ' ')
                ++value;
            return line.substr(value);
        }
        start = end + 2;
    }
    return std::string();
}

bool LocalHttpServer::RecordedRequest::HasHeader(const std::string& name) const
{
    // The colon and the preceding CR LF tie the match to a whole name at the start of a line, so
    // lowering the values along with the names does no harm.
    const std::string lowered = LowerCase(name) + ":";
    return LowerCase("\r\n" + headerBlock).find("\r\n" + lowered) != std::string::npos;
}

// Each failure returns early with m_ListenSocket still -1 and no thread started, so callers must
// check IsRunning. The destructor copes with whatever had been set up by then.
LocalHttpServer::LocalHttpServer(Scheme scheme, double watchdogSeconds)
    : m_Scheme(scheme), m_LastConnection(std::chrono::steady_clock::now()), m_WatchdogSeconds(watchdogSeconds)
{
    if (scheme == kHttps && !SetUpTls())
        return;
    if (pipe(m_WakePipe) != 0)
        return;
    const int listener = socket(AF_INET, SOCK_STREAM, 0);
    if (listener < 0)
        return;
    const int reuse = 1;
    setsockopt(listener, SOL_SOCKET, SO_REUSEADDR, &reuse, sizeof(reuse));
    sockaddr_in address = {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the system pick a free port, which getsockname then reads back into address.
    // Servers in parallel tests thus do not compete for one number.
    address.sin_port = 0;
    socklen_t length = sizeof(address);
    if (bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 || listen(listener, 16) != 0 ||
        getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length) != 0)
    {
        close(listener);
        return;
    }
    m_Port = ntohs(address.sin_port);
    // Set once the socket is listening and before the threads start, because Serve polls it. A
    // client may connect as soon as the constructor returns; it waits in the backlog until
    // accepted.
    m_ListenSocket = listener;
    m_Thread = std::thread(&LocalHttpServer::Serve, this);
    m_Watchdog = std::thread(&LocalHttpServer::Watch, this, watchdogSeconds);
}

LocalHttpServer::~LocalHttpServer()
{
    // Both threads must be finished before anything below is released: Serve uses the listening
    // socket, the pipe and the TLS context, and the watchdog may still write to the pipe.
    Stop();
    if (m_Watchdog.joinable())
        m_Watchdog.join();
    if (m_ListenSocket >= 0)
        close(m_ListenSocket);
    for (int fd : m_WakePipe)
        if (fd >= 0)
            close(fd);
    if (m_TlsContext != nullptr)
        SSL_CTX_free(static_cast<SSL_CTX*>(m_TlsContext));
    if (!m_CAFile.empty())
        std::remove(m_CAFile.c_str());
}

bool LocalHttpServer::SetUpTls()
{
    TestCertificates certificates;
    if (!certificates.Create())
        return false;
    SSL_CTX* context = SSL_CTX_new(TLS_server_method());
    if (context == nullptr)
        return false;
    // Stored before the next step that can fail, so that the destructor frees the context even
    // when setup ends early.
    m_TlsContext = context;
    if (!certificates.Install(context))
        return false;
    // mkstemp replaces the six X characters in place, so the array must be writable and holds the
    // real file name afterwards.
    char path[] = "/tmp/norvo-test-ca-XXXXXX";
    const int fd = mkstemp(path);
    if (fd < 0)
        return false;
    const std::string pem = certificates.GetAuthorityPem();
    const bool written = write(fd, pem.data(), pem.size()) == ssize_t(pem.size());
    close(fd);
    // Kept even after a short write, so that the destructor removes the file.
    m_CAFile = path;
    return written;
}

// The port is 0 when the server failed to start, so the result is of use only while IsRunning
// holds.
std::string LocalHttpServer::Url(const std::string& path) const
{
    return std::string(m_Scheme == kHttps ? "https" : "http") + "://127.0.0.1:" + std::to_string(m_Port) + path;
}

// Replaces the whole entry, including its count of received requests and what is left of
// dropFirst. A request already being answered keeps the copy that Handle made.
void LocalHttpServer::SetResponse(const std::string& path, const Response& response)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_Responses[path] = response;
}

LocalHttpServer::Response LocalHttpServer::Redirect(int status, const std::string& location)
{
    Response response;
    response.status = status;
    response.reason = "Redirect";
    // An empty location gives a redirect without a Location header, for testing how a client takes
    // that.
    if (!location.empty())
        response.headers.emplace_back("Location", location);
    response.body = "moved";
    return response;
}

LocalHttpServer::Response LocalHttpServer::Gzipped(const std::string& text)
{
    z_stream stream = {};
    // Window bits of 31 are 15 for the largest window plus 16 for a gzip header and trailer in
    // place of the zlib ones.
    deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 31, 8, Z_DEFAULT_STRATEGY);
    Response response;
    // deflateBound gives the worst-case size, so the single deflate call with Z_FINISH can
    // complete. The body is cut to the bytes really written afterwards.
    response.body.assign(deflateBound(&stream, uLong(text.size())) + 32, '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
    stream.avail_in = uInt(text.size());
    stream.next_out = reinterpret_cast<Bytef*>(&response.body[0]);
    stream.avail_out = uInt(response.body.size());
    deflate(&stream, Z_FINISH);
    response.body.resize(stream.total_out);
    deflateEnd(&stream);
    response.headers.push_back({"Content-Encoding", "gzip"});
    return response;
}

LocalHttpServer::Response LocalHttpServer::TransferCodedGzip(const std::string& text)
{
    Response response = Gzipped(text);
    // Drops the Content-Encoding line, so that the compression is announced by the transfer coding
    // alone.
    response.headers.clear();
    response.chunked = true;
    response.transferCoding = "gzip, chunked";
    return response;
}

// Give raw at least one byte: an empty rawBody counts as unset, and SendResponse would then add
// its own length line.
LocalHttpServer::Response LocalHttpServer::Framed(const std::pair<std::string, std::string>& header,
                                                  const std::string& raw)
{
    Response response;
    response.headers = {header};
    response.rawBody = raw;
    return response;
}

// Returns a copy made under the lock, as the serving thread may append to the list at any time.
std::vector<LocalHttpServer::RecordedRequest> LocalHttpServer::GetRequests()
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_Requests;
}

size_t LocalHttpServer::GetRequestCount()
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_Requests.size();
}

bool LocalHttpServer::WaitForRequests(size_t count)
{
    std::unique_lock<std::mutex> lock(m_Mutex);
    // The wait also ends on a stop, so the count is checked once more: a stop before enough
    // requests came gives false. Requests are recorded before they are answered, so true does not
    // mean that the replies have gone out.
    return m_Changed.wait_for(lock, std::chrono::duration<double>(m_WatchdogSeconds),
                              [&] { return m_Requests.size() >= count || m_Stopping.load(); }) &&
           m_Requests.size() >= count;
}

void LocalHttpServer::ReleaseHeld()
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_HeldReleased = true;
    m_Changed.notify_all();
}

// Bounded by the watchdog's time. False when never released.
bool LocalHttpServer::WaitUntilReleased()
{
    std::unique_lock<std::mutex> lock(m_Mutex);
    // The deadline is fixed once, so wake-ups for other changes do not lengthen the wait. The cast
    // is needed because a time in double seconds does not convert implicitly to the clock's own
    // integer ticks.
    const std::chrono::steady_clock::time_point deadline =
        std::chrono::steady_clock::now() + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                               std::chrono::duration<double>(m_WatchdogSeconds));
    while (!m_HeldReleased && !m_Stopping.load() && std::chrono::steady_clock::now() < deadline)
        m_Changed.wait_for(lock, std::chrono::milliseconds(50));
    return m_HeldReleased;
}

bool LocalHttpServer::RaiseStop()
{
    bool wasSet = false;
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        // The exchange tells the first caller from later ones, and Stop uses that to write the
        // wake byte once.
        wasSet = m_Stopping.exchange(true);
    }
    m_Changed.notify_all();
    return wasSet;
}

void LocalHttpServer::Stop()
{
    // The flag is already set, by an earlier Stop or by the watchdog, which does not join the
    // serving thread itself. That join is still due here. The comparison of ids keeps a thread
    // from joining itself.
    if (RaiseStop())
    {
        if (m_Thread.joinable() && m_Thread.get_id() != std::this_thread::get_id())
            m_Thread.join();
        return;
    }
    if (m_WakePipe[1] >= 0)
    {
        // Ends the poll in Serve without waiting out its 100 ms. The flag is set before this byte
        // is written, so the awakened loop sees it; the byte is never read.
        const char wake = 1;
        (void)!write(m_WakePipe[1], &wake, 1);
    }
    if (m_Thread.joinable() && m_Thread.get_id() != std::this_thread::get_id())
        m_Thread.join();
}

void LocalHttpServer::Watch(double seconds)
{
    const auto idle = std::chrono::duration_cast<std::chrono::steady_clock::duration>(
        std::chrono::duration<double>(seconds));
    std::unique_lock<std::mutex> lock(m_Mutex);
    // A connection that came meanwhile moves the time out on.
    while (!m_Changed.wait_until(lock, m_LastConnection + idle, [&] { return m_Stopping.load(); }))
    {
        // The wait used the deadline known when it began. With an idle time of 10 s and a
        // connection at 7 s, it wakes at 10 s, finds that the deadline is now 17 s and waits
        // again.
        if (std::chrono::steady_clock::now() < m_LastConnection + idle)
            continue;
        m_WatchdogFired.store(true);
        // RaiseStop takes the same mutex, which is not recursive, so holding it here would
        // deadlock.
        lock.unlock();
        RaiseStop();
        const char wake = 1;
        (void)!write(m_WakePipe[1], &wake, 1);
        return;
    }
}

void LocalHttpServer::Serve()
{
    while (!m_Stopping.load())
    {
        pollfd entries[2] = {{m_ListenSocket, POLLIN, 0}, {m_WakePipe[0], POLLIN, 0}};
        // A timeout, an error or the wake byte alone leads back to the check of m_Stopping.
        if (poll(entries, 2, 100) <= 0 || (entries[0].revents & POLLIN) == 0)
            continue;
        Connection connection;
        // Must be set before the first read, since WaitReadable follows this pointer.
        connection.stopping = &m_Stopping;
        connection.socket = accept(m_ListenSocket, nullptr, nullptr);
        if (connection.socket < 0)
            continue;
        {
            // Taken before the handshake, so a client that refuses the certificate puts off the
            // watchdog too. Watch reads the time under the same mutex.
            std::lock_guard<std::mutex> lock(m_Mutex);
            m_LastConnection = std::chrono::steady_clock::now();
        }
        if (m_Scheme == kHttps)
        {
            connection.tls = SSL_new(static_cast<SSL_CTX*>(m_TlsContext));
            SSL_set_fd(connection.tls, connection.socket);
            // A client that refuses the certificate closes at once; one
            // that stalls in the handshake is let go after the bound of an
            // event, however slowly a busy machine runs the client.
            timeval timeout = {long(testwait::kEventBound.count()), 0};
            setsockopt(connection.socket, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof(timeout));
            if (SSL_accept(connection.tls) <= 0)
            {
                // The client refused our certificate: nothing to answer.
                ERR_clear_error();
                continue;
            }
        }
        Handle(connection);
    }
}

// Returns false when the request breaks off or declares too much. What had been read by then stays
// in request, and Handle still records it if the head was whole.
bool LocalHttpServer::ReadRequest(Connection& connection, RecordedRequest& request)
{
    std::string head;
    if (!connection.ReadUntil("\r\n\r\n", head))
        return false;
    const size_t lineEnd = head.find("\r\n");
    const std::string requestLine = head.substr(0, lineEnd);
    request.headerBlock = head.substr(lineEnd + 2, head.size() - lineEnd - 4);
    if (!request.headerBlock.empty())
        request.headerBlock += "\r\n";
    // For "GET /a HTTP/1.1" the spaces are at 3 and 6, so the method is the first 3 characters and
    // the target the 6 - 3 - 1 = 2 characters from 4, "/a".
    const size_t space = requestLine.find(' ');
    request.method = requestLine.substr(0, space);
    const size_t second = requestLine.find(' ', space + 1);
    request.target = requestLine.substr(space + 1, second - space - 1);
    // Filled in once the whole head has come, so an empty raw tells Handle that there is no
    // request to record.
    request.raw = head;

    if (LowerCase(request.Header("Expect")) == "100-continue")
        connection.Write("HTTP/1.1 100 Continue\r\n\r\n");

    if (LowerCase(request.Header("Transfer-Encoding")) == "chunked")
    {
        for (;;)
        {
            std::string sizeLine;
            if (!connection.ReadUntil("\r\n", sizeLine))
                return false;
            request.raw += sizeLine;
            // Parsing stops at the first character that is not a hex digit, so "1a;x=y" gives 26
            // and the extension is ignored.
            const size_t size = std::strtoul(sizeLine.c_str(), nullptr, 16);
            std::string data;
            // The two extra bytes are the CR LF behind the chunk's data. The limit is tested
            // first, so a huge size cannot overflow the addition.
            if (size > kMaxRequestBytes || !connection.ReadExactly(size + 2, data))
                return false;
            request.raw += data;
            if (size == 0)
                break;
            request.body += data.substr(0, size);
        }
    }
    else if (request.HasHeader("Content-Length"))
    {
        const size_t size = std::strtoul(request.Header("Content-Length").c_str(), nullptr, 10);
        std::string data;
        if (size > kMaxRequestBytes || !connection.ReadExactly(size, data))
            return false;
        request.body = data;
        request.raw += data;
    }
    return true;
}

// Records the request and picks its reply under the lock, then waits and sends without it, so that
// the test can go on calling the server meanwhile. A plain return drops the client, as Serve
// closes the connection afterwards.
void LocalHttpServer::Handle(Connection& connection)
{
    RecordedRequest request;
    const bool complete = ReadRequest(connection, request);
    Response response;
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        if (!complete && request.raw.empty())
            return;
        m_Requests.push_back(request);
        m_Changed.notify_all();
        std::string path = request.target;
        // Through a proxy the target is absolute: answer by its path.
        const size_t scheme = path.find("://");
        if (scheme != std::string::npos)
        {
            const size_t slash = path.find('/', scheme + 3);
            path = slash == std::string::npos ? "/" : path.substr(slash);
        }
        // Scripts are matched by path without the query, so "/a?x=1" finds the entry for "/a".
        // Without a question mark the path stays whole.
        path = path.substr(0, path.find('?'));
        std::map<std::string, Response>::iterator found = m_Responses.find(path);
        if (found != m_Responses.end())
        {
            Response& scripted = found->second;
            ++scripted.received;
            // With dropFirst 2 the first two requests are dropped and the third is answered; with
            // dropFrom 3 the first two are answered and the rest dropped. The count was raised
            // just before, so it includes this request.
            if (scripted.dropFirst > 0 || (scripted.dropFrom > 0 && scripted.received >= scripted.dropFrom))
            {
                if (scripted.dropFirst > 0)
                    --scripted.dropFirst;
                return;
            }
        }
        if (found != m_Responses.end())
            response = found->second;
        else
        {
            response.status = 404;
            response.reason = "Not Found";
            response.body = "not found";
        }
    }
    // A request cut short has been recorded by now but gets no reply.
    if (!complete || (response.held && !WaitUntilReleased()))
        return;
    WaitBeforeAnswering(response.answerDelayMs);
    SendResponse(connection, response);
}

// Waits on m_Changed, not in a plain sleep, so that a stop cuts the delay short. Other
// notifications do not end it.
void LocalHttpServer::WaitBeforeAnswering(int milliseconds)
{
    std::unique_lock<std::mutex> lock(m_Mutex);
    m_Changed.wait_for(lock, std::chrono::milliseconds(milliseconds), [this] { return m_Stopping.load(); });
}

void LocalHttpServer::SendResponse(Connection& connection, const Response& response)
{
    std::string head = "HTTP/1.1 " + std::to_string(response.status) + " " + response.reason + "\r\n";
    for (const std::pair<std::string, std::string>& header : response.headers)
        head += header.first + ": " + header.second + "\r\n";
    if (response.chunked)
        head += "Transfer-Encoding: " + (response.transferCoding.empty() ? "chunked" : response.transferCoding) +
                "\r\n";
    // An override is sent even beside a chunked or raw body, so a test can give a false or
    // conflicting length. Otherwise the line appears just for bodies that are neither chunked nor
    // raw.
    if (!response.contentLengthOverride.empty())
        head += response.contentLengthName + ": " + response.contentLengthOverride + "\r\n";
    else if (!response.chunked && response.rawBody.empty())
    {
        const std::uint64_t length = response.generatedBodySize != 0 ? response.generatedBodySize : response.body.size();
        head += response.contentLengthName + ": " + std::to_string(length) + "\r\n";
    }
    head += "Connection: close\r\n\r\n";
    if (!connection.Write(head))
        return;
    if (response.stall)
    {
        // Hold the connection until the client leaves or the server stops.
        char buffer[256];
        // What the client still sends is read and thrown away; 0 means that it has left or that
        // the server is stopping.
        while (connection.ReadSome(buffer, sizeof(buffer)) != 0)
        {
        }
        return;
    }
    if (!response.rawBody.empty())
    {
        connection.Write(response.rawBody);
        return;
    }
    if (response.generatedBodySize != 0)
        return SendGeneratedBody(connection, response);
    // A holdBodyAfter of 4 with a body of 10 bytes sends bytes 0 to 3, waits for the release and
    // sends 4 to 9. A value of 20 is cut to 10: the whole body goes out, and for a chunked one the
    // last chunk waits for the release.
    const size_t held = std::min(response.holdBodyAfter, response.body.size());
    if (held == 0)
    {
        if (!SendBodyRange(connection, response, 0, response.body.size()))
            return;
    }
    else if (!SendBodyRange(connection, response, 0, held) || !WaitUntilReleased() ||
             !SendBodyRange(connection, response, held, response.body.size()))
        return;
    if (response.chunked)
        SendLastChunk(connection, response);
}

bool LocalHttpServer::SendBodyRange(Connection& connection, const Response& response, size_t begin, size_t end)
{
    // A trickleChunk of 4 over 10 bytes gives pieces of 4, 4 and 2. With an empty range the piece
    // may be 0, but the loop then does not run, so it cannot spin.
    const size_t piece = response.trickleChunk != 0 ? response.trickleChunk : end - begin;
    for (size_t offset = begin; offset < end && !m_Stopping.load(); offset += piece)
    {
        if (!SendBodyPart(connection, response, response.body.substr(offset, std::min(piece, end - offset))))
            return false;
        // A pause that the server's stop ends, as every wait of its own.
        if (response.trickleDelayMs > 0)
            WaitBeforeAnswering(response.trickleDelayMs);
    }
    // False after a stop keeps SendResponse from sending the last chunk, so a cut body does not
    // look complete to the client.
    return !m_Stopping.load();
}

// For a chunked reply, part must not be empty: a chunk of size 0 would end the body. Sizes are
// written in hex, so 10 bytes go out under "a".
bool LocalHttpServer::SendBodyPart(Connection& connection, const Response& response, const std::string& part)
{
    if (!response.chunked)
        return connection.Write(part);
    char size[32];
    std::snprintf(size, sizeof(size), "%zx\r\n", part.size());
    return connection.Write(size + part + "\r\n");
}

void LocalHttpServer::SendGeneratedBody(Connection& connection, const Response& response)
{
    // One 64 KiB block is sent again and again: 150000 bytes go out as 65536, 65536 and 18928.
    // Trickling and holding do not apply to this body.
    const std::string pattern(64 * 1024, 'g');
    for (std::uint64_t sent = 0; sent < response.generatedBodySize && !m_Stopping.load();)
    {
        const std::uint64_t left = response.generatedBodySize - sent;
        const std::string part = left < pattern.size() ? pattern.substr(0, size_t(left)) : pattern;
        if (!SendBodyPart(connection, response, part))
            return;
        sent += part.size();
    }
    if (response.chunked)
        SendLastChunk(connection, response);
}

// Ends a chunked body: the zero chunk, the scripted trailers, the generated ones and a blank line.
// That blank line must come last, as it closes the trailers.
void LocalHttpServer::SendLastChunk(Connection& connection, const Response& response)
{
    if (!connection.Write("0\r\n" + response.trailers))
        return;
    std::string batch;
    for (std::uint64_t line = 0; line < response.generatedTrailerLines && !m_Stopping.load(); ++line)
    {
        batch += "X-Trailer-" + std::to_string(line) + ": t\r\n";
        // Lines are gathered to about 64 KiB per write, so a flood does not cost one call per
        // line. The second condition sends the final, smaller batch.
        if (batch.size() >= 64 * 1024 || line + 1 == response.generatedTrailerLines)
        {
            if (!connection.Write(batch))
                return;
            batch.clear();
        }
    }
    connection.Write("\r\n");
}
