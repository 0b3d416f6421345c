/*
 * Runs the FTP requests of the transfer control. parseFtpJob splits the operation into a verb and
 * two paths, and cleanAddress turns the address and the remote path into an ftp-only URL.
 * runFtpJob hands curl that URL with the user and password set as separate options. It reads an
 * upload from the local file and writes a download to a QSaveFile, which replaces the local file
 * only when committed. It strips the credentials from any error text.
 */
#include "core/transfer_ftp.h"

#include "core/transfer_address.h"
#include "core/transfer_curl.h"

#include <QFile>
#include <QSaveFile>
#include <QStringList>

namespace common::detail {

namespace {

// Blank-separated words; a double-quoted word may hold blanks and loses its quotes.
QStringList splitOperation(const QString& operation) {
    QStringList words;
    QString word;
    bool quoted = false;
    bool inWord = false;
    // For example, ` GET "my file.txt" out.txt` gives GET, my file.txt and out.txt. An empty pair
    // of quotes still gives an empty word, since a quote starts a word.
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

size_t onRead(char* buffer, size_t size, size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    t->touch();
    // A read of 0 bytes at the end of the file tells curl the upload is complete.
    const qint64 n = t->source->read(buffer, static_cast<qint64>(size * count));
    if (n < 0) {
        t->abortReason = QStringLiteral("local file cannot be read");
        return CURL_READFUNC_ABORT;
    }
    return static_cast<size_t>(n);
}

// Belt and braces: curl never sees the credentials in an address, but a server may echo them.
QString withoutSecrets(QString text, const QStringList& secrets) {
    for (const QString& secret : secrets) {
        if (!secret.isEmpty())
            text.replace(secret, QStringLiteral("***"));
    }
    return text;
}

} // namespace

std::optional<FtpJob> parseFtpJob(const QString& address, const QString& operation, QString& error) {
    const QStringList words = splitOperation(operation);
    // The operation needs exactly three words; a missing or extra path refuses the whole
    // operation.
    if (words.size() != 3) {
        error = QStringLiteral("operation must name GET or PUT and two paths");
        return std::nullopt;
    }
    FtpJob job;
    // The verb is matched without regard to case; GET takes the remote path first, PUT the local
    // one.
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
    // Only FTP may run, and no redirect is followed, whatever the server answers.
    lib().easy_setopt(easy.get(), CURLOPT_PROTOCOLS_STR, "ftp");
    lib().easy_setopt(easy.get(), CURLOPT_FOLLOWLOCATION, 0L);
    lib().easy_setopt(easy.get(), CURLOPT_USERNAME, job.user.constData());
    lib().easy_setopt(easy.get(), CURLOPT_PASSWORD, job.password.constData());

    QFile source(job.localPath);
    // The local file is replaced only by a whole download: the sink writes beside it and is
    // renamed over it on success.
    QSaveFile sink(job.localPath);
    // Without the direct-write fallback, a folder where no temporary file can be made fails the
    // open instead of writing over the local file in place.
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
        lib().easy_setopt(easy.get(), CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(source.size()));
    } else {
        if (!sink.open(QIODevice::WriteOnly)) {
            result.error = QStringLiteral("local file cannot be written");
            return result;
        }
        t.fileSink = &sink;
    }

    const CURLcode code = runTransfer(easy.get(), t, job.limits, &cancel, publish);
    // For a download, commit moves the whole file into place. An upload skips the commit through
    // the short-circuit.
    if (code == CURLE_OK && (job.upload || sink.commit())) {
        result.ok = true;
    } else {
        if (!job.upload)
            sink.cancelWriting();
        // A transfer that ended well but whose file could not be committed is reported as a write
        // failure.
        result.error =
            code == CURLE_OK ? QStringLiteral("local file cannot be written") : describeFailure(code, t, errorBuffer);
    }
    // This runs on every outcome; withoutSecrets skips an empty user or password.
    result.error = withoutSecrets(result.error, {QString::fromUtf8(job.user), QString::fromUtf8(job.password)});
    return result;
}

} // namespace common::detail
