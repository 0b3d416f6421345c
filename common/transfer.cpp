/*
 * Carries out the transfer control's HTTP fetches and FTP jobs over the libcurl that curlLibrary()
 * provides. Each address is first rewritten to ASCII and parsed again by curl's URL parser, which
 * refuses foreign schemes and removes credentials. A Transfer record holds the sinks, size cap and
 * activity clock that curl's callbacks share with runTransfer, which drives one easy handle
 * through a multi handle and enforces the stall, total and cancel bounds itself. fetch blocks its
 * caller through runOffThread, while Execute hands an FtpJob to a worker thread whose result,
 * multi handle and flags sit in Inet::Worker, behind a mutex or as atomics.
 */
#include "transfer.h"

#include "common/busy.h"
#include "common/curl_library.h"
#include "common/sites.h"
#include "platform/codepage.h"

#include <QFile>
#include <QPointer>
#include <QSaveFile>
#include <QStringList>

#include <algorithm>
#include <chrono>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>

namespace common {

namespace {

using SteadyClock = std::chrono::steady_clock;

// The longest a transfer loop sleeps between looks at its time bounds and cancel state: a
// close of the waiting window ends its transfer within this.
constexpr int kMaxPollMs = 50;
// Sent as the User-Agent header of every HTTP request.
constexpr char kUserAgent[] = "Ombrix/5.0";

// Callers reach it only after their entry point found the library loaded.
const CurlLibrary& lib() {
    return *curlLibrary();
}

// Deleters that let unique_ptr hand easy and URL handles back to curl on every early return of the
// setup code.
struct EasyDeleter {
    void operator()(CURL* easy) const { lib().easy_cleanup(easy); }
};
using EasyHandle = std::unique_ptr<CURL, EasyDeleter>;

struct UrlDeleter {
    void operator()(CURLU* url) const { lib().url_cleanup(url); }
};
using UrlHandle = std::unique_ptr<CURLU, UrlDeleter>;

// Copies a string that curl allocated and frees curl's copy, so no caller holds curl memory.
QString takeCurlString(char* text) {
    const QString result = QString::fromUtf8(text);
    lib().free(text);
    return result;
}

// ---- addresses ---------------------------------------------------------------------------

// Spaces and characters outside ASCII become %XX of their CP932 bytes, as every address of
// the system is built; control characters could split the request and are refused.
std::optional<QByteArray> asciiAddress(const QString& address) {
    QByteArray out;
    // Characters to escape gather here, and each run is converted in one call when a plain
    // character or the end arrives.
    QString pending;
    auto flushPending = [&] {
        for (const char c : platform::codepage::toCp932Lossy(pending))
            out += '%' + QByteArray::number(static_cast<unsigned char>(c), 16).rightJustified(2, '0').toUpper();
        pending.clear();
    };
    for (const QChar ch : address) {
        const char16_t u = ch.unicode();
        // Codes below 0x20 and DEL refuse the whole address; the space 0x20 itself goes to the
        // escaped branch.
        if (u < 0x20 || u == 0x7F)
            return std::nullopt;
        // Printable ASCII 0x21..0x7E, '%' included, passes unchanged, so an address that is
        // already escaped stays as it is.
        if (u > 0x20 && u < 0x7F) {
            flushPending();
            out += static_cast<char>(u);
        } else {
            pending += ch;
        }
    }
    // Escapes a run that reaches the end of the address.
    flushPending();
    return out;
}

struct Address {
    QByteArray url;
    QString error;
};

// Parses `address` as curl will, refuses a scheme outside `schemes`, removes any
// user:password@ so that credentials never travel in an address, and for FTP puts the remote
// path in place of the address's path (a relative one joins the address's folder).
Address cleanAddress(const QString& address, const QStringList& schemes, const QString* ftpRemote = nullptr) {
    // Trimming first keeps blanks at either end from turning into %20.
    const std::optional<QByteArray> ascii = asciiAddress(address.trimmed());
    if (!ascii)
        return {{}, QStringLiteral("address holds control characters")};
    UrlHandle url(lib().url());
    if (!url || lib().url_set(url.get(), CURLUPART_URL, ascii->constData(), 0) != CURLUE_OK)
        return {{}, QStringLiteral("malformed address")};

    char* rawScheme = nullptr;
    if (lib().url_get(url.get(), CURLUPART_SCHEME, &rawScheme, 0) != CURLUE_OK)
        return {{}, QStringLiteral("address without scheme")};
    // The scheme is compared lowercased, so the allowed list is expected in lower case.
    const QString scheme = takeCurlString(rawScheme).toLower();
    if (!schemes.contains(scheme))
        return {{}, QStringLiteral("scheme \"%1\" not allowed here").arg(scheme)};

    // Setting a part to null removes it from the address, so user, password and login options are
    // dropped before curl sees the URL.
    lib().url_set(url.get(), CURLUPART_USER, nullptr, 0);
    lib().url_set(url.get(), CURLUPART_PASSWORD, nullptr, 0);
    lib().url_set(url.get(), CURLUPART_OPTIONS, nullptr, 0);

    if (ftpRemote) {
        // An empty path or one ending in '/' names a folder, and a transfer needs a file.
        if (ftpRemote->isEmpty() || ftpRemote->endsWith(QLatin1Char('/')))
            return {{}, QStringLiteral("remote path names no file")};
        QByteArray path;
        // An absolute remote path replaces the address's path outright.
        if (ftpRemote->startsWith(QLatin1Char('/'))) {
            path = platform::codepage::toCp932Lossy(*ftpRemote);
        } else {
            char* rawPath = nullptr;
            // The path is taken decoded, so that the CURLU_URLENCODE below escapes it exactly
            // once.
            if (lib().url_get(url.get(), CURLUPART_PATH, &rawPath, CURLU_URLDECODE) == CURLUE_OK) {
                path = QByteArray(rawPath);
                lib().free(rawPath);
            }
            // Keeps the folder part: "/pub/old.txt" becomes "/pub/", and remote "new.txt" then
            // gives "/pub/new.txt"; with no path at all, lastIndexOf returns -1, the path
            // truncates to empty and becomes "/".
            path.truncate(path.lastIndexOf('/') + 1);
            if (path.isEmpty())
                path = "/";
            path += platform::codepage::toCp932Lossy(*ftpRemote);
        }
        if (lib().url_set(url.get(), CURLUPART_PATH, path.constData(), CURLU_URLENCODE) != CURLUE_OK)
            return {{}, QStringLiteral("malformed remote path")};
        // Query and fragment are dropped, so the FTP address carries only the file path.
        lib().url_set(url.get(), CURLUPART_QUERY, nullptr, 0);
        lib().url_set(url.get(), CURLUPART_FRAGMENT, nullptr, 0);
    }

    // The cleaned address is serialized again; this text is what curl is given.
    char* rawUrl = nullptr;
    if (lib().url_get(url.get(), CURLUPART_URL, &rawUrl, 0) != CURLUE_OK)
        return {{}, QStringLiteral("malformed address")};
    QByteArray result(rawUrl);
    lib().free(rawUrl);
    return {result, {}};
}

// ---- one transfer ------------------------------------------------------------------------

// What the callbacks of one transfer share with the loop that drives it.
struct Transfer {
    // Used by onWrite to read the response status while the body arrives.
    CURL* easy = nullptr;
    bool http = false;
    qint64 maxBodyBytes = 0;
    // Exactly one of the three is set for a transfer; with neither sink set, arriving bytes are
    // only counted.
    QByteArray* memorySink = nullptr; // HTTP body
    QIODevice* fileSink = nullptr;    // FTP GET
    QIODevice* source = nullptr;      // FTP PUT
    // Body bytes accepted so far, checked against maxBodyBytes before each chunk is kept.
    qint64 received = 0;
    // The progress counters last seen, so that only a change counts as activity.
    curl_off_t lastDown = 0;
    curl_off_t lastUp = 0;
    // The stall clock: headers, body chunks, reads and changed progress reset it, and runTransfer
    // measures idle time from it.
    SteadyClock::time_point lastActivity = SteadyClock::now();
    const std::atomic<bool>* cancel = nullptr;
    QString abortReason; // why a callback stopped the transfer

    void touch() { lastActivity = SteadyClock::now(); }
};

bool isSuccessStatus(long status) {
    return status >= 200 && status <= 299;
}

// A header counts as activity; returning the full size accepts it, and any other value would make
// curl fail the transfer.
size_t onHeader(char*, size_t size, size_t count, void* user) {
    static_cast<Transfer*>(user)->touch();
    return size * count;
}

// Returning anything other than the length makes curl end with a write error, and abortReason then
// says why.
size_t onWrite(char* data, size_t size, size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    const size_t length = size * count;
    t->touch();
    if (t->http) {
        // An error page is never content; stop reading it at its first byte.
        long status = 0;
        // Checked on every chunk: the first body byte of a non-2xx answer ends the transfer.
        lib().easy_getinfo(t->easy, CURLINFO_RESPONSE_CODE, &status);
        if (!isSuccessStatus(status)) {
            t->abortReason = QStringLiteral("HTTP status %1").arg(status);
            return 0;
        }
    }
    // Catches bodies that announce no size, which the CURLOPT_MAXFILESIZE_LARGE limit cannot stop
    // up front. With the 4 MiB cap (4194304), 4194000 received plus a 400-byte chunk gives
    // 4194400, and that chunk is refused whole.
    if (t->received + static_cast<qint64>(length) > t->maxBodyBytes) {
        t->abortReason = QStringLiteral("body larger than %1 bytes").arg(t->maxBodyBytes);
        return 0;
    }
    t->received += static_cast<qint64>(length);
    if (t->memorySink) {
        t->memorySink->append(data, static_cast<qsizetype>(length));
    } else if (t->fileSink && t->fileSink->write(data, static_cast<qint64>(length)) != static_cast<qint64>(length)) {
        t->abortReason = QStringLiteral("local file cannot be written");
        return 0;
    }
    return length;
}

// Only uploads install this callback, so source is set whenever it runs; a read of 0 at end of
// file tells curl the upload is complete.
size_t onRead(char* buffer, size_t size, size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    t->touch();
    const qint64 n = t->source->read(buffer, static_cast<qint64>(size * count));
    if (n < 0) {
        t->abortReason = QStringLiteral("local file cannot be read");
        return CURL_READFUNC_ABORT;
    }
    return static_cast<size_t>(n);
}

// curl calls this from time to time even when nothing arrives, so only a change in the counters
// resets the stall clock; a nonzero return ends the transfer with CURLE_ABORTED_BY_CALLBACK.
int onProgress(void* user, curl_off_t, curl_off_t down, curl_off_t, curl_off_t up) {
    auto* t = static_cast<Transfer*>(user);
    if (t->cancel && t->cancel->load()) {
        t->abortReason = QStringLiteral("cancelled");
        return 1;
    }
    if (down != t->lastDown || up != t->lastUp) {
        t->lastDown = down;
        t->lastUp = up;
        t->touch();
    }
    return 0;
}

void setCommonOptions(CURL* easy, Transfer& t, const TransferLimits& limits, char* errorBuffer) {
    // Without signals curl can run on the worker threads these transfers use.
    lib().easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    // The buffer belongs to the caller and must live as long as the transfer; describeFailure
    // reads it afterwards.
    lib().easy_setopt(easy, CURLOPT_ERRORBUFFER, errorBuffer);
    // The max keeps a limit of zero or less from selecting curl's default connect timeout.
    lib().easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, std::max(1L, limits.connectTimeoutMs));
    lib().easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(limits.maxBodyBytes));
    if (limits.minBytesPerSecond > 0) {
        // curl averages the rate over whole seconds.
        const long windowSeconds = std::max(1L, (limits.minRateWindowMs + 999) / 1000);
        lib().easy_setopt(easy, CURLOPT_LOW_SPEED_LIMIT, limits.minBytesPerSecond);
        lib().easy_setopt(easy, CURLOPT_LOW_SPEED_TIME, windowSeconds);
    }
    lib().easy_setopt(easy, CURLOPT_HEADERFUNCTION, onHeader);
    lib().easy_setopt(easy, CURLOPT_HEADERDATA, &t);
    lib().easy_setopt(easy, CURLOPT_WRITEFUNCTION, onWrite);
    lib().easy_setopt(easy, CURLOPT_WRITEDATA, &t);
    lib().easy_setopt(easy, CURLOPT_NOPROGRESS, 0L);
    lib().easy_setopt(easy, CURLOPT_XFERINFOFUNCTION, onProgress);
    lib().easy_setopt(easy, CURLOPT_XFERINFODATA, &t);
    // The callbacks check the same cap that curl was given.
    t.easy = easy;
    t.maxBodyBytes = limits.maxBodyBytes;
}

// Drives one easy handle to its end on the calling thread. The loop, not curl, watches for a
// stall, for the total time and for a cancel request, so each ends a transfer within a poll
// interval; the total runs from here whatever arrives meanwhile. `publish`
// is told the multi handle while it lives so that another thread can wake the loop.
CURLcode runTransfer(CURL* easy, Transfer& t, const TransferLimits& limits, const std::atomic<bool>* cancel,
                     const std::function<void(CURLM*)>& publish = {}) {
    // The multi interface lets the loop poll with a short timeout and be woken from another
    // thread, which a blocking easy_perform would not allow.
    CURLM* multi = lib().multi_init();
    if (!multi)
        return CURLE_OUT_OF_MEMORY;
    // Published before the handle starts, so a cancel from another thread can already wake the
    // first poll.
    if (publish)
        publish(multi);
    t.cancel = cancel;
    lib().multi_add_handle(multi, easy);

    // Bounds of zero or less become 1 ms rather than ending the transfer before its first step.
    const auto stall = std::chrono::milliseconds(std::max(1L, limits.stallTimeoutMs));
    const SteadyClock::time_point deadline =
        SteadyClock::now() + std::chrono::milliseconds(std::max(1L, limits.totalTimeoutMs));
    // The stall clock starts here, not when the Transfer was built.
    t.touch();
    CURLcode result = CURLE_OK;
    bool finished = false;
    for (;;) {
        int running = 0;
        if (lib().multi_perform(multi, &running) != CURLM_OK) {
            result = CURLE_FAILED_INIT;
            break;
        }
        // No transfer left running means curl has finished; its outcome is read from the message
        // queue below.
        if (running == 0) {
            finished = true;
            break;
        }
        // Checked here as well as in onProgress, so a cancel is seen even while curl calls no
        // callback.
        if (cancel && cancel->load()) {
            t.abortReason = QStringLiteral("cancelled");
            result = CURLE_ABORTED_BY_CALLBACK;
            break;
        }
        const SteadyClock::time_point now = SteadyClock::now();
        if (now >= deadline) {
            t.abortReason = QStringLiteral("longer than %1 ms in total").arg(limits.totalTimeoutMs);
            result = CURLE_OPERATION_TIMEDOUT;
            break;
        }
        const auto idle = std::chrono::duration_cast<std::chrono::milliseconds>(now - t.lastActivity);
        if (idle >= stall) {
            t.abortReason = QStringLiteral("no data for %1 ms").arg(limits.stallTimeoutMs);
            result = CURLE_OPERATION_TIMEDOUT;
            break;
        }
        // The extra millisecond offsets the truncation of duration_cast: 0.4 ms left would
        // otherwise give a wait of 0 ms.
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - now) + std::chrono::milliseconds(1);
        // Sleeps until the nearest bound or at most kMaxPollMs: with a 20000 ms stall bound, 19990
        // ms idle and 5000 ms left, it waits min(10, 5001, 50) = 10 ms.
        const int waitMs = static_cast<int>(std::min<long long>({(stall - idle).count(), left.count(), kMaxPollMs}));
        lib().multi_poll(multi, nullptr, 0, std::max(1, waitMs), nullptr);
    }
    // When the loop broke on a bound of its own, result already says why and the queue is not
    // read.
    if (finished) {
        int queued = 0;
        while (CURLMsg* message = lib().multi_info_read(multi, &queued)) {
            if (message->msg == CURLMSG_DONE && message->easy_handle == easy)
                result = message->data.result;
        }
    }
    lib().multi_remove_handle(multi, easy);
    // The published handle is cleared under the worker's mutex before multi_cleanup, so
    // stopAndJoin never wakes a freed handle.
    if (publish)
        publish(nullptr);
    lib().multi_cleanup(multi);
    return result;
}

// A callback's reason is preferred, since curl reports such stops only as a generic write error or
// abort.
QString describeFailure(CURLcode code, const Transfer& t, const char* errorBuffer) {
    if (!t.abortReason.isEmpty())
        return t.abortReason;
    QString text = QString::fromUtf8(lib().easy_strerror(code));
    // curl's detailed message, when it wrote one, follows the generic text for the code.
    if (errorBuffer[0] != '\0')
        text += QStringLiteral(": ") + QString::fromUtf8(errorBuffer).trimmed();
    return text;
}

// Belt and braces: curl never sees the credentials in an address, but a server may echo them.
QString withoutSecrets(QString text, const QStringList& secrets) {
    for (const QString& secret : secrets) {
        // An empty secret is skipped.
        if (!secret.isEmpty())
            text.replace(secret, QStringLiteral("***"));
    }
    return text;
}

// ---- FTP operations ----------------------------------------------------------------------

// Blank-separated words; a double-quoted word may hold blanks and loses its quotes.
QStringList splitOperation(const QString& operation) {
    // Example: ` GET "a b.txt" c` gives GET, a b.txt and c; `""` makes an empty word, because a
    // quote opens a word.
    QStringList words;
    QString word;
    bool quoted = false;
    bool inWord = false;
    for (const QChar ch : operation) {
        if (ch == QLatin1Char('"')) {
            quoted = !quoted;
            inWord = true;
        } else if (!quoted && ch.isSpace()) {
            if (inWord)
                words << word;
            word.clear();
            inWord = false;
        } else {
            word += ch;
            inWord = true;
        }
    }
    if (inWord)
        words << word;
    return words;
}

struct FtpJob {
    bool upload = false;
    QByteArray url;
    QString localPath;
    QByteArray user;
    QByteArray password;
    TransferLimits limits;
};

// Exactly three words are required; the verb is matched case-insensitively, and only the ftp
// scheme is accepted.
std::optional<FtpJob> parseFtpJob(const QString& address, const QString& operation, QString& error) {
    const QStringList words = splitOperation(operation);
    if (words.size() != 3) {
        error = QStringLiteral("operation must name GET or PUT and two paths");
        return std::nullopt;
    }
    FtpJob job;
    const QString verb = words[0].toUpper();
    QString remote;
    if (verb == QLatin1String("GET")) {
        remote = words[1];
        job.localPath = words[2];
    } else if (verb == QLatin1String("PUT")) {
        job.upload = true;
        job.localPath = words[1];
        remote = words[2];
    } else {
        error = QStringLiteral("unknown operation \"%1\"").arg(words[0]);
        return std::nullopt;
    }
    const Address cleaned = cleanAddress(address, {QStringLiteral("ftp")}, &remote);
    if (cleaned.url.isEmpty()) {
        error = cleaned.error;
        return std::nullopt;
    }
    job.url = cleaned.url;
    return job;
}

// Credentials reach curl only as separate options, never inside the address.
TransferResult runFtpJob(const FtpJob& job, const std::atomic<bool>& cancel,
                         const std::function<void(CURLM*)>& publish) {
    TransferResult result;
    EasyHandle easy(lib().easy_init());
    if (!easy) {
        result.error = QStringLiteral("transfer could not start");
        return result;
    }
    Transfer t;
    char errorBuffer[CURL_ERROR_SIZE] = {};
    setCommonOptions(easy.get(), t, job.limits, errorBuffer);
    lib().easy_setopt(easy.get(), CURLOPT_URL, job.url.constData());
    // Limits this handle to FTP, and redirects are not followed.
    lib().easy_setopt(easy.get(), CURLOPT_PROTOCOLS_STR, "ftp");
    lib().easy_setopt(easy.get(), CURLOPT_FOLLOWLOCATION, 0L);
    lib().easy_setopt(easy.get(), CURLOPT_USERNAME, job.user.constData());
    lib().easy_setopt(easy.get(), CURLOPT_PASSWORD, job.password.constData());

    // Opened only for an upload.
    QFile source(job.localPath);
    // The local file is replaced only by a whole download: the sink writes beside it and is
    // renamed over it on success.
    QSaveFile sink(job.localPath);
    // Without a temporary file, open fails instead of writing straight over the target.
    sink.setDirectWriteFallback(false);
    if (job.upload) {
        if (!source.open(QIODevice::ReadOnly)) {
            result.error = QStringLiteral("local file cannot be read");
            return result;
        }
        t.source = &source;
        lib().easy_setopt(easy.get(), CURLOPT_UPLOAD, 1L);
        lib().easy_setopt(easy.get(), CURLOPT_READFUNCTION, onRead);
        lib().easy_setopt(easy.get(), CURLOPT_READDATA, &t);
        // The file's size is handed to curl as the length of the upload.
        lib().easy_setopt(easy.get(), CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(source.size()));
    } else {
        if (!sink.open(QIODevice::WriteOnly)) {
            result.error = QStringLiteral("local file cannot be written");
            return result;
        }
        t.fileSink = &sink;
    }

    const CURLcode code = runTransfer(easy.get(), t, job.limits, &cancel, publish);
    // The short-circuit commits only downloads; a failed rename after a clean transfer is reported
    // as an unwritable local file.
    if (code == CURLE_OK && (job.upload || sink.commit())) {
        result.ok = true;
    } else {
        // Discards the temporary file, so the earlier local file stays.
        if (!job.upload)
            sink.cancelWriting();
        result.error =
            code == CURLE_OK ? QStringLiteral("local file cannot be written") : describeFailure(code, t, errorBuffer);
    }
    // Applied on success too, when the error text is empty.
    result.error = withoutSecrets(result.error, {QString::fromUtf8(job.user), QString::fromUtf8(job.password)});
    return result;
}

} // namespace

// ---- Inet ----------------------------------------------------------------------------------

TransferLimits TransferLimits::textPage() {
    return {};
}

TransferLimits TransferLimits::picture() {
    TransferLimits limits;
    // 32 MiB (33554432 bytes) and one minute in total for pictures.
    limits.maxBodyBytes = 32ll << 20;
    limits.totalTimeoutMs = 60000;
    return limits;
}

TransferLimits TransferLimits::package() {
    TransferLimits limits;
    // 64 MiB, 30 minutes (1800000 ms) in total, and a 30 s window for the low-speed check.
    limits.maxBodyBytes = 64ll << 20;
    limits.totalTimeoutMs = 30 * 60 * 1000;
    limits.minRateWindowMs = 30000;
    return limits;
}

// State shared between the object's thread and the FTP thread: the flags are atomics, and multi
// and result are read and written only under mutex.
struct Inet::Worker {
    std::thread thread;
    std::atomic<bool> running{false};
    std::atomic<bool> cancel{false};
    mutable std::mutex mutex;
    CURLM* multi = nullptr; // guarded by mutex; set while a transfer loop lives
    TransferResult result;  // guarded by mutex

    // Raises the cancel flag, wakes a waiting poll so the loop sees it at once, then blocks until
    // the thread ends; with no thread running it only sets the flag, which the next Execute
    // clears.
    void stopAndJoin() {
        cancel = true;
        {
            std::lock_guard lock(mutex);
            if (multi)
                lib().multi_wakeup(multi);
        }
        if (thread.joinable())
            thread.join();
    }
};

Inet::Inet(QObject* parent) : QObject(parent), worker_(std::make_unique<Worker>()) {}

Inet::~Inet() {
    // Joining here keeps the worker's captured `this` valid until the thread has ended.
    worker_->stopAndJoin();
}

TransferLimits Inet::limitsOr(const TransferLimits& preset) const {
    return limits_.value_or(preset);
}

QString Inet::OpenURL(const QString& url) {
    const TransferResult result = fetch(url, limitsOr(TransferLimits::textPage()));
    // CP932 is used whatever the server declares about the encoding.
    return result.ok ? platform::codepage::fromCp932(result.body) : QString();
}

QByteArray Inet::OpenURLBytes(const QString& url) {
    const TransferResult result = fetch(url, limitsOr(TransferLimits::picture()));
    return result.ok ? result.body : QByteArray();
}

TransferResult Inet::fetch(const QString& url) {
    return fetch(url, limitsOr(TransferLimits::textPage()));
}

TransferResult Inet::fetch(const QString& url, const TransferLimits& limits) {
    TransferResult result;
    // Without the library every fetch fails with kCurlMissing and touches no network.
    if (!curlLibrary()) {
        result.error = QString::fromLatin1(kCurlMissing);
        return result;
    }
    const QStringList web{QStringLiteral("http"), QStringLiteral("https")};
    const Address address = cleanAddress(url, web);
    if (address.url.isEmpty()) {
        result.error = address.error;
        return result;
    }
    EasyHandle easy(lib().easy_init());
    if (!easy) {
        result.error = QStringLiteral("transfer could not start");
        return result;
    }
    Transfer t;
    t.http = true;
    QByteArray body;
    t.memorySink = &body;
    char errorBuffer[CURL_ERROR_SIZE] = {};
    setCommonOptions(easy.get(), t, limits, errorBuffer);
    lib().easy_setopt(easy.get(), CURLOPT_URL, address.url.constData());
    lib().easy_setopt(easy.get(), CURLOPT_PROTOCOLS_STR, "http,https");
    // Redirects cannot switch the transfer to a protocol outside http and https.
    lib().easy_setopt(easy.get(), CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    lib().easy_setopt(easy.get(), CURLOPT_FOLLOWLOCATION, 1L);
    // A negative count becomes 0, so any redirect then fails the transfer.
    lib().easy_setopt(easy.get(), CURLOPT_MAXREDIRS, static_cast<long>(std::max(0, limits.maxRedirects)));
    // An empty string offers every encoding curl can decode; the write callback receives decoded
    // bytes, so the size cap counts them.
    lib().easy_setopt(easy.get(), CURLOPT_ACCEPT_ENCODING, "");
    lib().easy_setopt(easy.get(), CURLOPT_USERAGENT, kUserAgent);

    CURLcode code = CURLE_OK;
    // The lambda's references stay valid because runOffThread returns only after the work has
    // ended.
    runOffThread(parent(),
                 [&](const std::atomic<bool>& cancel) { code = runTransfer(easy.get(), t, limits, &cancel); });
    // Read even after a failure; it stays 0 when no answer arrived.
    lib().easy_getinfo(easy.get(), CURLINFO_RESPONSE_CODE, &result.status);
    if (code == CURLE_OK && isSuccessStatus(result.status)) {
        result.ok = true;
        result.body = std::move(body);
    } else if (code == CURLE_OK) {
        result.error = QStringLiteral("HTTP status %1").arg(result.status);
    } else {
        result.error = describeFailure(code, t, errorBuffer);
    }
    return result;
}

bool Inet::Execute(const QString& url, const QString& operation) {
    if (StillExecuting())
        return false;
    // The previous thread has ended but is still joinable, and assigning to a joinable std::thread
    // would call std::terminate.
    if (worker_->thread.joinable())
        worker_->thread.join();

    QString error;
    // Execute's failures are stored as the last result and emit no executeFinished.
    if (!curlLibrary()) {
        std::lock_guard lock(worker_->mutex);
        worker_->result = TransferResult{};
        worker_->result.error = QString::fromLatin1(kCurlMissing);
        return false;
    }
    std::optional<FtpJob> job = parseFtpJob(url, operation, error);
    if (!job) {
        std::lock_guard lock(worker_->mutex);
        worker_->result = TransferResult{};
        worker_->result.error = error;
        return false;
    }
    // Credentials come from the site table, never from the address.
    job->user = sites::ftpUser().toUtf8();
    job->password = sites::ftpPassword().toUtf8();
    job->limits = limitsOr(TransferLimits::package());

    {
        // Cleared before the start, so lastExecuteResult never shows the outcome of an earlier
        // job.
        std::lock_guard lock(worker_->mutex);
        worker_->result = TransferResult{};
    }
    worker_->cancel = false;
    // Set before the thread starts, so StillExecuting is true as soon as Execute returns.
    worker_->running = true;
    worker_->thread = std::thread([this, w = worker_.get(), job = std::move(*job)] {
        // Stores the live multi handle under the mutex, so stopAndJoin can wake its poll.
        const TransferResult result = runFtpJob(job, w->cancel, [w](CURLM* multi) {
            std::lock_guard lock(w->mutex);
            w->multi = multi;
        });
        {
            std::lock_guard lock(w->mutex);
            w->result = result;
        }
        // Cleared only after the result is stored, so anyone who sees running false also reads the
        // final result.
        w->running = false;
        // The destructor joins this thread before the object goes, so `this` is alive here;
        // a posted call still pending when it goes is dropped with it.
        const bool ok = result.ok;
        QMetaObject::invokeMethod(
            this, [this, ok] { Q_EMIT executeFinished(ok); }, Qt::QueuedConnection);
    });
    return true;
}

bool Inet::waitForExecute() {
    // The nested event loop can delete this object; the guard tells afterwards whether it still
    // exists.
    QPointer<Inet> alive(this);
    const bool ended = runOffThread(parent(), [this](const std::atomic<bool>& cancel) {
        // Sleeps in kMaxPollMs steps until the FTP thread ends or the application quits.
        while (worker_->running && !cancel)
            std::this_thread::sleep_for(std::chrono::milliseconds(kMaxPollMs));
    });
    if (!alive)
        return false;
    if (!ended)
        Cancel();
    return ended && lastExecuteResult().ok;
}

bool Inet::StillExecuting() const {
    return worker_->running;
}

void Inet::Cancel() {
    // Blocks until the FTP thread has ended; onProgress or the loop's own cancel check stops the
    // transfer.
    worker_->stopAndJoin();
}

TransferResult Inet::lastExecuteResult() const {
    std::lock_guard lock(worker_->mutex);
    // Returns a copy taken under the mutex, so the worker can keep writing.
    return worker_->result;
}

void Inet::setLimits(const TransferLimits& limits) {
    // Overrides the preset of every kind, including fetch without explicit limits.
    limits_ = limits;
}

TransferLimits Inet::limits() const {
    return limitsOr(TransferLimits::textPage());
}

} // namespace common
