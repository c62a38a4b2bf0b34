/*
 * Wraps a QNetworkAccessManager so that callers get blocking HTTP calls that still let events run.
 * start checks the address, sets the idle time-out and the header lines, and sends the request.
 * waitFor runs a local event loop until the reply signals or a timer fires. OpenURL drives one GET
 * to its end and collects the body. Execute, StillExecuting, GetHeader, GetChunk and failed all
 * work on the single reply held in running_, which Cancel aborts and releases.
 */
#include "platform/inet/Inet.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QRegularExpression>
#include <QTimer>
#include <QUrl>

namespace platform::inet {
namespace {

// Before headers arrive the status converts to 0, so only a network error or a status of 400 and
// above counts.
bool HttpError(QNetworkReply* r) {
  int status = r->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
  return r->error() != QNetworkReply::NoError || status >= 400;
}

}  // namespace

Inet::Inet(QObject* parent) : QObject(parent), nam_(new QNetworkAccessManager(this)) {}

Inet::~Inet() { Cancel(); }

QNetworkReply* Inet::start(const QString& url, const QString& operation, const QString& headers) {
  QUrl u(url, QUrl::StrictMode);
  if (!u.isValid() || (u.scheme() != QLatin1String("http") && u.scheme() != QLatin1String("https")) || u.host().isEmpty())
    throw InetError("not an http address: " + url.toStdString());
  QNetworkRequest req(u);
  req.setTransferTimeout(timeoutMs_);
  req.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
  // Any run of CR and LF ends a line; a line with no colon, or with the colon first, is skipped,
  // and the name and value are trimmed.
  for (const QString& line : headers.split(QRegularExpression(QStringLiteral("[\r\n]+")), Qt::SkipEmptyParts)) {
    int colon = line.indexOf(QLatin1Char(':'));
    if (colon > 0) req.setRawHeader(line.left(colon).trimmed().toLatin1(), line.mid(colon + 1).trimmed().toLatin1());
  }
  return nam_->sendCustomRequest(req, operation.toLatin1());
}

// The nested loop lets window events run. It quits on finished or on the timer, and also on new
// headers or data unless untilFinishedOnly is set, so callers can act on partial progress.
void Inet::waitFor(QNetworkReply* reply, int ms, bool untilFinishedOnly) {
  QEventLoop loop;
  QTimer timer;
  timer.setSingleShot(true);
  connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
  connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
  if (!untilFinishedOnly) {
    connect(reply, &QNetworkReply::metaDataChanged, &loop, &QEventLoop::quit);
    connect(reply, &QNetworkReply::readyRead, &loop, &QEventLoop::quit);
  }
  timer.start(ms);
  loop.exec();
}

QByteArray Inet::OpenURL(const QString& url) {
  QNetworkReply* reply = start(url, QStringLiteral("GET"), {});
  QByteArray body;
  bool tooLarge = false;
  QElapsedTimer clock;
  clock.start();
  while (!reply->isFinished()) {
    // The limit covers the whole call: after 6500 of 8000 ms, the next wait gets at most 1500 ms.
    qint64 left = timeoutMs_ - clock.elapsed();
    if (left <= 0) break;
    waitFor(reply, static_cast<int>(left), false);
    body += reply->readAll();
    // Checking after each read stops a huge body soon after it passes maxReplyBytes_, rather than
    // after the full download.
    if (body.size() > maxReplyBytes_) {
      tooLarge = true;
      break;
    }
  }
  bool finished = reply->isFinished();
  if (!finished) reply->abort();
  body += reply->readAll();
  bool error = !finished || tooLarge || HttpError(reply);
  QString why = tooLarge ? QStringLiteral("reply too large") : !finished ? QStringLiteral("timed out") : reply->errorString();
  reply->deleteLater();
  if (error) throw InetError(why.toStdString());
  return body;
}

void Inet::Execute(const QString& url, const QString& operation, const QString& headers) {
  Cancel();
  running_ = start(url, operation, headers);
  running_->setReadBufferSize(1024 * 1024);  // stream large bodies instead of holding them whole
}

bool Inet::StillExecuting() {
  if (!running_) return false;
  auto hasHeaders = [this] {
    return running_->isFinished() || running_->attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid();
  };
  if (hasHeaders()) return false;
  waitFor(running_, 50, false);
  // running_ is checked again because the QPointer clears itself if the reply was deleted while
  // events ran.
  return running_ && !hasHeaders();
}

QString Inet::GetHeader(const QString& name) const {
  if (!running_) return {};
  return QString::fromLatin1(running_->rawHeader(name.toLatin1()));
}

QByteArray Inet::GetChunk(qint64 maxBytes) {
  if (!running_ || maxBytes <= 0) return {};
  if (HttpError(running_) && running_->isFinished()) return {};
  // Wait for a full chunk (or the end), so a short chunk means the body is over.
  QElapsedTimer idle;
  idle.start();
  while (running_->bytesAvailable() < maxBytes && !running_->isFinished()) {
    qint64 before = running_->bytesAvailable();
    waitFor(running_, timeoutMs_, false);
    if (!running_) return {};
    // Only a stall counts. The idle clock restarts whenever bytes arrive, and abort makes the
    // error check below return empty.
    if (running_->bytesAvailable() > before) idle.restart();
    else if (idle.elapsed() >= timeoutMs_) {
      running_->abort();
      break;
    }
  }
  if (HttpError(running_)) return {};
  return running_->read(maxBytes);
}

bool Inet::failed() const { return !running_ || (running_->isFinished() && HttpError(running_)); }

void Inet::Cancel() {
  if (running_) {
    running_->abort();
    running_->deleteLater();
    running_ = nullptr;
  }
}

}  // namespace platform::inet
