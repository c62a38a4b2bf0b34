/*
 * Serves canned replies to one request per connection on the test's own thread. Each connection
 * gets a buffer that lives until the socket disconnects; readyRead appends to it until the blank
 * line ending the head arrives, then parses the request line and headers, records the request and
 * answers from replies_ by path, after which the connection is closed.
 */
#include "tests/support/LocalHttpServer.h"

#include <QTcpSocket>
#include <stdexcept>

namespace tramanta::test {

LocalHttpServer::LocalHttpServer() {
  // Port 0 lets the system pick a free port, read back by baseUrl.
  if (!server_.listen(QHostAddress::LocalHost, 0)) throw std::runtime_error("local test server cannot listen");
  connect(&server_, &QTcpServer::newConnection, this, &LocalHttpServer::onConnection);
}

QString LocalHttpServer::baseUrl() const { return QStringLiteral("http://127.0.0.1:%1/").arg(server_.serverPort()); }

void LocalHttpServer::set(const QString& path, Reply reply) { replies_[path] = std::move(reply); }

void LocalHttpServer::onConnection() {
  while (QTcpSocket* sock = server_.nextPendingConnection()) {
    auto* buffer = new QByteArray;
    connect(sock, &QTcpSocket::disconnected, sock, [sock, buffer] {
      delete buffer;
      sock->deleteLater();
    });
    connect(sock, &QTcpSocket::readyRead, this, [this, sock, buffer] {
      *buffer += sock->readAll();
      int end = buffer->indexOf("\r\n\r\n");
      if (end < 0) return;
      Request req;
      // Lines are split on LF; the trimmed calls drop the CR.
      QList<QByteArray> lines = buffer->left(end).split('\n');
      buffer->clear();
      QList<QByteArray> first = lines.value(0).trimmed().split(' ');
      req.method = first.value(0);
      req.target = QString::fromLatin1(first.value(1));
      for (int i = 1; i < lines.size(); ++i) {
        int colon = lines[i].indexOf(':');
        if (colon > 0) req.headers[lines[i].left(colon).trimmed().toLower()] = lines[i].mid(colon + 1).trimmed();
      }
      requests_.append(req);
      // "/a?b=1" is looked up as "/a".
      QString path = req.target.section(QLatin1Char('?'), 0, 0);
      Reply reply = replies_.contains(path) ? replies_[path] : Reply{404, "not found", Mode::Normal, {}};
      if (reply.mode == Mode::Hang) return;
      QByteArray out = "HTTP/1.1 " + QByteArray::number(reply.status) + (reply.status < 400 ? " OK" : " Error") + "\r\n";
      out += "Content-Length: " + QByteArray::number(reply.body.size()) + "\r\n";
      out += "Connection: close\r\n";
      for (const auto& h : reply.headers) out += h.first + ": " + h.second + "\r\n";
      out += "\r\n";
      // Truncate keeps the full Content-Length, so a 10-byte body is announced as 10 and only 5
      // bytes arrive before the close.
      out += reply.mode == Mode::Truncate ? reply.body.left(reply.body.size() / 2) : reply.body;
      sock->write(out);
      sock->disconnectFromHost();
    });
  }
}

}  // namespace tramanta::test
