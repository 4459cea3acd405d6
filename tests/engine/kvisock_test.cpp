/*
 * Exercises IPv4 address parsing and TCP and UDP sockets against the real system, with one thread
 * playing both ends of an exchange. In the network tests sockets bind to port 0, boundPort reads
 * back the port the system picked, and the other end reaches it through 127.0.0.1. Data is sent
 * first and waitReadable polls for it, so a blocking accept or receive does not hang the test.
 * Receive returns a byte count, 0 when it would block, -2 when the peer closed and -1 on error.
 */
#include <gtest/gtest.h>
#include <sys/socket.h>

#include <chrono>
#include <cstring>
#include <string>
#include <thread>

#include "engine/net/kvisock.h"

namespace {

// Waits (at most two seconds) until the socket has something to read.
bool waitReadable(CKVISocket& s) {
  // 400 rounds of 5 ms make the two seconds. Bit 1 of status also comes up for a waiting
  // connection or a closed peer, so accept and the -2 result can be awaited the same way.
  for (int i = 0; i < 400; i++) {
    if (s.status() & 1) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return false;
}

std::string text(const CKVISocketAddress& a) {
  char buffer[32];
  a.format(buffer, sizeof buffer);
  return buffer;
}

// Call it after bind or connect, which give the socket its port; a failed lookup marks the test as
// failed but still returns.
uint16_t boundPort(CKVISocket& s) {
  CKVISocketAddress local;
  EXPECT_TRUE(s.getLocalAddress(&local));
  return local.port;
}

TEST(Sockets, AddressesParseAndFormat) {
  struct Case {
    const char* text;
    bool ok;
  };
  for (const Case& c : {Case{"10.0.0.1", true}, Case{"255.255.255.255", true}, Case{"10.0.0.300", false},
                        Case{"10.0.0", false}, Case{"10.0.0.1.5", false}, Case{"-1.0.0.1", false},
                        Case{"1.2.3.4x", false}, Case{"", false}, Case{"99999999999.1.1.1", false}}) {
    CKVIIPAddress a;
    EXPECT_EQ(a.parse(c.text), c.ok) << c.text;
  }
  CKVIIPAddress a(192, 168, 1, 20);
  char buffer[20];
  a.format(buffer, sizeof buffer);
  EXPECT_STREQ(buffer, "192.168.1.20");
  // The first part is the highest byte: 192, 168, 1, 20 are C0, A8, 01, 14 in hex.
  EXPECT_EQ(a.hostOrder(), 0xC0A80114u);
  int b = 0;
  int d = 0;
  a.getParts(nullptr, &b, nullptr, &d);
  EXPECT_EQ(b, 168);
  EXPECT_EQ(d, 20);
  a.setHostOrder(0x7F000001u);
  EXPECT_EQ(a.bytes[0], 127);
  EXPECT_FALSE(a.set(1, 2, 256, 4));
  EXPECT_EQ(gIPBroadcast.hostOrder(), 0xFFFFFFFFu);
  EXPECT_EQ(gIPAny.hostOrder(), 0u);

  CKVIIPAddress bad("10.0.0.999");  // a log line, not a fatal end
  EXPECT_EQ(bad.hostOrder(), 0u);

  CKVISocketAddress s;
  EXPECT_TRUE(s.parse("10.0.0.1:80"));
  EXPECT_EQ(s.port, 80);
  EXPECT_EQ(text(s), "10.0.0.1:80");
  // A port above 65535, no port, an empty one, a trailing blank and a minus sign all fail, and the
  // 80 from the earlier parse stays.
  for (const char* badText : {"10.0.0.1:70000", "10.0.0.1", "10.0.0.1:", "10.0.0.1:80 ", "10.0.0.1:-1"})
    EXPECT_FALSE(s.parse(badText)) << badText;
  EXPECT_EQ(s.port, 80);
  EXPECT_FALSE(s.fromSystem({plat::kFamilyOther, 1, 2}));
}

TEST(Sockets, TcpEchoOnLoopback) {
  EXPECT_TRUE(initSockets());
  CKVISocket server;
  ASSERT_TRUE(server.openTcp());
  ASSERT_TRUE(server.bind(0));
  ASSERT_TRUE(server.listen());
  CKVISocketAddress to(CKVIIPAddress(127, 0, 0, 1), boundPort(server));

  CKVISocket client;
  ASSERT_TRUE(client.openTcp());
  ASSERT_TRUE(client.connect(to));
  ASSERT_TRUE(waitReadable(server));
  CKVISocket connection;
  CKVISocketAddress peer;
  ASSERT_TRUE(server.accept(&connection, &peer));
  EXPECT_EQ(peer.address.hostOrder(), 0x7F000001u);

  ASSERT_EQ(client.send("hello", 5, nullptr), 5);
  ASSERT_TRUE(waitReadable(connection));
  char buffer[16] = {};
  int n = connection.receive(buffer, 3, nullptr);  // held to the buffer given
  ASSERT_EQ(n, 3);
  // The first call took "hel"; "lo" stays queued in the stream, so this one appends 2 bytes and n
  // becomes 5.
  n += connection.receive(buffer + 3, sizeof buffer - 3, nullptr);
  ASSERT_EQ(n, 5);
  ASSERT_EQ(connection.send(buffer, n, nullptr), 5);
  ASSERT_TRUE(waitReadable(client));
  char echo[16] = {};
  EXPECT_EQ(client.receive(echo, sizeof echo, nullptr), 5);
  EXPECT_STREQ(echo, "hello");

  // Needed before the next receive: with nothing queued, a blocking socket would wait there
  // without end.
  ASSERT_TRUE(client.setBlocking(false));
  EXPECT_EQ(client.receive(echo, sizeof echo, nullptr), 0);  // nothing there: would block
  EXPECT_TRUE(connection.close());
  ASSERT_TRUE(waitReadable(client));
  EXPECT_EQ(client.receive(echo, sizeof echo, nullptr), -2);
  EXPECT_EQ(client.receive(echo, -1, nullptr), -1);
  EXPECT_TRUE(connection.close());  // nothing open
  killSockets();
}

// On a connection the sender is the connected peer: the bytes arrive with its address, and the
// peer's close reads as -2, not as an error that drops what was read.
TEST(Sockets, ReceiveWithASenderOnAConnectionKeepsTheBytes) {
  CKVISocket server;
  ASSERT_TRUE(server.openTcp());
  ASSERT_TRUE(server.bind(0));
  ASSERT_TRUE(server.listen());
  CKVISocket client;
  ASSERT_TRUE(client.openTcp());
  ASSERT_TRUE(client.connect(CKVISocketAddress(CKVIIPAddress(127, 0, 0, 1), boundPort(server))));
  ASSERT_TRUE(waitReadable(server));
  CKVISocket connection;
  CKVISocketAddress peer;
  ASSERT_TRUE(server.accept(&connection, &peer));

  ASSERT_EQ(client.send("data", 4, nullptr), 4);
  ASSERT_TRUE(waitReadable(connection));
  char buffer[8] = {};
  CKVISocketAddress from(CKVIIPAddress(1, 2, 3, 4), 5);
  EXPECT_EQ(connection.receive(buffer, sizeof buffer, &from), 4);
  EXPECT_STREQ(buffer, "data");
  EXPECT_EQ(from.address.hostOrder(), 0x7F000001u);
  // The client never called bind; connect gave it the port compared here.
  EXPECT_EQ(from.port, boundPort(client));
  EXPECT_TRUE(client.close());
  ASSERT_TRUE(waitReadable(connection));
  EXPECT_EQ(connection.receive(buffer, sizeof buffer, &from), -2);
}

TEST(Sockets, UdpRoundTripReportsTheSender) {
  CKVISocket a;
  CKVISocket b;
  ASSERT_TRUE(a.openUdp());
  ASSERT_TRUE(b.openUdp());
  ASSERT_TRUE(a.bind(0));
  ASSERT_TRUE(b.bind(0));
  CKVISocketAddress toB(CKVIIPAddress(127, 0, 0, 1), boundPort(b));
  ASSERT_EQ(a.send("ping", 4, &toB), 4);
  ASSERT_TRUE(waitReadable(b));
  char buffer[8] = {};
  CKVISocketAddress from;
  ASSERT_EQ(b.receive(buffer, sizeof buffer, &from), 4);
  EXPECT_STREQ(buffer, "ping");
  EXPECT_EQ(from.port, boundPort(a));
  ASSERT_EQ(b.send("pong", 4, &from), 4);
  ASSERT_TRUE(waitReadable(a));
  EXPECT_EQ(a.receive(buffer, sizeof buffer, nullptr), 4);
  EXPECT_EQ(std::string(buffer, 4), "pong");

  // A datagram larger than the buffer fills the buffer and no more.
  char big[200];
  std::memset(big, 'x', sizeof big);
  // Receive is told 8, so the ninth byte stays 0 unless it writes past the size given.
  char small[9] = {};
  ASSERT_EQ(a.send(big, sizeof big, &toB), int(sizeof big));
  ASSERT_TRUE(waitReadable(b));
  EXPECT_EQ(b.receive(small, 8, &from), 8);
  EXPECT_EQ(small[8], 0);

  int receiveSize = 0;
  int sendSize = 0;
  EXPECT_TRUE(a.setBufferSizes(8192, 0));
  a.getBufferSizes(&receiveSize, &sendSize);
  // The system may grant more than asked, as Linux does by doubling, so a lower bound is checked.
  EXPECT_GE(receiveSize, 8192);
  EXPECT_GT(sendSize, 0);
  EXPECT_TRUE(a.setBroadcast(true));
}

TEST(Sockets, ADatagramFromAnotherFamilyIsAnErrorNotAFatalEnd) {
  int pair[2];
  ASSERT_EQ(socketpair(AF_UNIX, SOCK_DGRAM, 0, pair), 0);
  CKVISocket s;
  s.handle = pair[0];
  ASSERT_EQ(send(pair[1], "garbage", 7, 0), 7);
  // One datagram for each receive below, so the second has data even if the failed one used up the
  // first.
  ASSERT_EQ(send(pair[1], "garbage", 7, 0), 7);
  char buffer[16];
  CKVISocketAddress from;
  // Asking for the sender fails because an AF_UNIX address is no IPv4 address; with a null sender
  // the same bytes are delivered.
  EXPECT_EQ(s.receive(buffer, sizeof buffer, &from), -1);
  EXPECT_EQ(s.receive(buffer, sizeof buffer, nullptr), 7);
  close(pair[1]);
}

TEST(Sockets, ClosedSocketsAnswerAsNotOpen) {
  CKVISocket s;
  EXPECT_EQ(s.status(), 4);
  EXPECT_FALSE(s.isOpen());
  int r = 0;
  int w = 0;
  s.getBufferSizes(&r, &w);
  EXPECT_EQ(r, -1);
  EXPECT_EQ(w, -1);
  EXPECT_FALSE(s.setBufferSizes(100, 100));
  EXPECT_EQ(s.receive(&r, 4, nullptr), -1);
  CKVISocket other;
  ASSERT_TRUE(other.openUdp());
  // The open handle moves to s and other is left closed, so the descriptor does not end up with
  // two owners.
  s.takeFrom(&other);
  EXPECT_TRUE(s.isOpen());
  EXPECT_FALSE(other.isOpen());
  EXPECT_EQ(s.status() & 2, 2);
}

}  // namespace
