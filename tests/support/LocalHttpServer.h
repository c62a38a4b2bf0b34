// A stand-in web server for tests: listens on 127.0.0.1 on a free port and answers each path
// with a fixed reply, including broken ones (truncated bodies, no answer at all). It runs on the
// test's thread: the client's waits let its events through.
#pragma once
#include <QByteArray>
#include <QList>
#include <QMap>
#include <QObject>
#include <QString>
#include <QTcpServer>

namespace tramanta::test {

class LocalHttpServer : public QObject {
  Q_OBJECT
 public:
  enum class Mode {
    Normal,    // status, headers, body, then close
    Truncate,  // announces the full length but sends only the first half of the body, then closes
    Hang,      // reads the request and never answers
  };
  struct Reply {
    int status = 200;
    QByteArray body;
    Mode mode = Mode::Normal;
    QList<QPair<QByteArray, QByteArray>> headers;
  };
  struct Request {
    QByteArray method;
    QString target;  // path and query as sent
    QMap<QByteArray, QByteArray> headers;  // names in lower case
  };

  LocalHttpServer();
  // "http://127.0.0.1:<port>/"
  QString baseUrl() const;
  // The reply for a path (without query); unknown paths get 404.
  void set(const QString& path, Reply reply);
  void set(const QString& path, const QByteArray& body) { set(path, Reply{200, body, Mode::Normal, {}}); }
  const QList<Request>& requests() const { return requests_; }

 private:
  void onConnection();
  QTcpServer server_;
  QMap<QString, Reply> replies_;
  QList<Request> requests_;
};

}  // namespace tramanta::test
