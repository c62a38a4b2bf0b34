// HTTP client standing in for the Internet Transfer control. Calls are synchronous to the caller
// but let window events through while they wait; every wait is bounded by a time-out, so no
// exchange can hang the program. TLS certificates are verified (Qt's default, never relaxed).
#pragma once
#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QString>
#include <stdexcept>

class QNetworkAccessManager;
class QNetworkReply;

namespace platform::inet {

// A request that failed: no connection, a server error, a time-out, a reply too large.
class InetError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class Inet : public QObject {
  Q_OBJECT
 public:
  explicit Inet(QObject* parent = nullptr);
  ~Inet() override;

  // A request ends with an error when no data arrives for this long (and OpenURL as a whole
  // may take no longer).
  void setTimeoutMs(int ms) { timeoutMs_ = ms; }
  int timeoutMs() const { return timeoutMs_; }
  // OpenURL refuses replies larger than this.
  void setMaxReplyBytes(qint64 n) { maxReplyBytes_ = n; }

  // GET; returns the whole reply body. Throws InetError on any failure or an HTTP error status.
  QByteArray OpenURL(const QString& url);

  // Starts a request with extra header lines ("Name: value", separated by line ends).
  // Throws InetError when the address is not http or https.
  void Execute(const QString& url, const QString& operation = QStringLiteral("GET"), const QString& headers = {});
  // True until the response headers (or the end of the request) arrived; waits briefly while
  // letting events through, so a polling loop does not spin.
  bool StillExecuting();
  // A response header of the running request; empty when absent.
  QString GetHeader(const QString& name) const;
  // Up to maxBytes of the body, waiting for data; empty at the end of the body or after a failure.
  QByteArray GetChunk(qint64 maxBytes);
  // True when the running request ended with an error or an HTTP error status.
  bool failed() const;
  void Cancel();

 private:
  QNetworkReply* start(const QString& url, const QString& operation, const QString& headers);
  void waitFor(QNetworkReply* reply, int ms, bool untilFinishedOnly);
  QNetworkAccessManager* nam_;
  QPointer<QNetworkReply> running_;
  int timeoutMs_ = 8000;
  qint64 maxReplyBytes_ = 16 * 1024 * 1024;
};

}  // namespace platform::inet
