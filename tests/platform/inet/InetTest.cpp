/*
 * Drives Inet against a local HTTP server in the same process. OpenURL fetches a whole body or
 * throws InetError, while Execute starts a transfer whose headers and body are read with GetHeader
 * and GetChunk once StillExecuting turns false. Each test builds its own server and Inet, and the
 * fixture only makes sure one QCoreApplication exists first. Timeouts and the reply limit are set
 * on the Inet before the call they should bound.
 */
#include "platform/inet/Inet.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>

#include "tests/support/LocalHttpServer.h"

using platform::inet::Inet;
using platform::inet::InetError;
using tramanta::test::LocalHttpServer;

namespace {
// QCoreApplication keeps a reference to argc and the argv pointers, so they live at namespace
// scope for the whole run.
int argc = 1;
char arg0[] = "test";
char* argv[] = {arg0, nullptr};
QCoreApplication& App() {
  static QCoreApplication app(argc, argv);
  return app;
}

class InetTest : public ::testing::Test {
 protected:
  void SetUp() override { App(); }
};
}  // namespace

TEST_F(InetTest, OpenUrlReturnsTheBody) {
  LocalHttpServer server;
  server.set("/PC/V2/notices/Notice.html", QByteArray("12<||>Hola<||>Texto"));
  Inet inet;
  EXPECT_EQ(inet.OpenURL(server.baseUrl() + "PC/V2/notices/Notice.html?x=1"), QByteArray("12<||>Hola<||>Texto"));
  // Exactly one request is recorded, and its target keeps the query string as sent.
  ASSERT_EQ(server.requests().size(), 1);
  EXPECT_EQ(server.requests()[0].target, "/PC/V2/notices/Notice.html?x=1");
}

TEST_F(InetTest, OpenUrlFailsOnServerErrorsTruncationAndSilence) {
  LocalHttpServer server;
  server.set("/err", LocalHttpServer::Reply{500, "oops", LocalHttpServer::Mode::Normal, {}});
  server.set("/cut", LocalHttpServer::Reply{200, QByteArray(4000, 'x'), LocalHttpServer::Mode::Truncate, {}});
  server.set("/hang", LocalHttpServer::Reply{200, "", LocalHttpServer::Mode::Hang, {}});
  Inet inet;
  // The hanging reply ends only through this timeout, and the elapsed-time check below requires
  // the throw well under 5 s.
  inet.setTimeoutMs(700);
  EXPECT_THROW(inet.OpenURL(server.baseUrl() + "err"), InetError);
  // No reply is set for this path.
  EXPECT_THROW(inet.OpenURL(server.baseUrl() + "missing"), InetError);
  EXPECT_THROW(inet.OpenURL(server.baseUrl() + "cut"), InetError);
  QElapsedTimer clock;
  clock.start();
  EXPECT_THROW(inet.OpenURL(server.baseUrl() + "hang"), InetError);
  EXPECT_LT(clock.elapsed(), 5000);
}

TEST_F(InetTest, OpenUrlRefusesOtherSchemesAndOversizedReplies) {
  LocalHttpServer server;
  server.set("/big", QByteArray(5000, 'x'));
  Inet inet;
  EXPECT_THROW(inet.OpenURL("file:///etc/passwd"), InetError);
  EXPECT_THROW(inet.OpenURL(""), InetError);
  EXPECT_THROW(inet.OpenURL("http://"), InetError);
  // The 5000-byte body is over this 1000-byte limit.
  inet.setMaxReplyBytes(1000);
  EXPECT_THROW(inet.OpenURL(server.baseUrl() + "big"), InetError);
}

TEST_F(InetTest, OpenUrlFailsWithoutAServer) {
  Inet inet;
  inet.setTimeoutMs(2000);
  // Expects nothing listening on port 1 of the loopback address; the timeout bounds the wait if
  // the connection is not refused at once.
  EXPECT_THROW(inet.OpenURL("http://127.0.0.1:1/x"), InetError);
}

TEST_F(InetTest, ExecuteStreamsTheBodyInChunksWithItsHeaders) {
  LocalHttpServer server;
  QByteArray body;
  for (int i = 0; i < 5000; ++i) body += static_cast<char>(i % 251);
  server.set("/file.exe", body);
  Inet inet;
  // The third argument is raw header text ended with CRLF; the server records header names in
  // lower case, as the last check reads it.
  inet.Execute(server.baseUrl() + "file.exe", "GET", "Range: bytes=0-\r\n");
  while (inet.StillExecuting()) {
  }
  EXPECT_EQ(inet.GetHeader("Content-Length"), "5000");
  QByteArray got;
  for (;;) {
    QByteArray chunk = inet.GetChunk(1024);
    got += chunk;
    // A chunk of at most one byte ends the loop. With 5000 bytes and 1024 asked for, chunks come
    // as 1024 four times, then 904, then empty.
    if (chunk.size() <= 1) break;
    EXPECT_TRUE(chunk.size() == 1024 || got.size() == body.size());
  }
  EXPECT_EQ(got, body);
  EXPECT_FALSE(inet.failed());
  EXPECT_EQ(server.requests().value(0).headers.value("range"), "bytes=0-");
}

TEST_F(InetTest, ExecuteEndsEarlyOnATruncatedBody) {
  LocalHttpServer server;
  server.set("/file.exe", LocalHttpServer::Reply{200, QByteArray(4000, 'y'), LocalHttpServer::Mode::Truncate, {}});
  Inet inet;
  inet.setTimeoutMs(1000);
  inet.Execute(server.baseUrl() + "file.exe");
  while (inet.StillExecuting()) {
  }
  qint64 total = 0;
  // Reads until an empty chunk; a total under 4000 shows the cut body is not padded out to its
  // full size.
  for (QByteArray c; !(c = inet.GetChunk(1024)).isEmpty();) total += c.size();
  EXPECT_LT(total, 4000);
}
