// The socket layer: IPv4 addresses, address-and-port pairs and a socket for TCP and UDP.
// Nothing that arrives from a peer can end the program: senders of another family and bad
// address texts are error results with a line in the debug log.
#pragma once

#include <cstdint>

#include "platform/net/socket.h"

// Logs and starts or ends the sockets library.
bool initSockets();
void killSockets();

// a.b.c.d, stored in the order written (network order).
class CKVIIPAddress {
 public:
  CKVIIPAddress() = default;
  // Fatal for a part outside 0..255: the parts are the program's own constants.
  CKVIIPAddress(int a, int b, int c, int d);
  // "a.b.c.d"; a bad text leaves 0.0.0.0 with a line in the debug log.
  explicit CKVIIPAddress(const char* text);

  bool set(int a, int b, int c, int d);
  // Exactly four dot-separated decimal parts 0..255 and nothing after them.
  bool parse(const char* text);
  // "%u.%u.%u.%u" into out (at most size bytes, terminated).
  void format(char* out, int size) const;
  void getParts(int* a, int* b, int* c, int* d) const;
  uint32_t networkOrder() const;
  uint32_t hostOrder() const;
  void setHostOrder(uint32_t value);
  void setNetworkOrder(uint32_t value);

  uint8_t bytes[4] = {0, 0, 0, 0};
};

extern const CKVIIPAddress gIPBroadcast;
extern const CKVIIPAddress gIPAny;

class CKVISocketAddress {
 public:
  CKVISocketAddress() = default;
  CKVISocketAddress(const CKVIIPAddress& address, uint16_t port);
  // Fatal for another family: callers that take addresses from the network use fromSystem.
  explicit CKVISocketAddress(const plat::SocketAddress& system);
  CKVISocketAddress(const CKVISocketAddress&) = delete;
  CKVISocketAddress& operator=(const CKVISocketAddress&) = delete;

  // false (and nothing stored) for a family other than IPv4.
  bool fromSystem(const plat::SocketAddress& system);
  plat::SocketAddress toSystem() const;
  // "a.b.c.d:port".
  void format(char* out, int size) const;
  // "a.b.c.d:port", the port 0..65535.
  bool parse(const char* text);
  void set(const CKVIIPAddress& newAddress, uint16_t newPort);

  CKVIIPAddress address;
  uint16_t port = 0;
};

class CKVISocket {
 public:
  CKVISocket() = default;
  ~CKVISocket();
  CKVISocket(const CKVISocket&) = delete;
  CKVISocket& operator=(const CKVISocket&) = delete;

  // Whether closing succeeded; true when nothing was open.
  bool close();
  bool openTcp();
  bool openUdp();
  bool isOpen() const { return handle != plat::kInvalidSocket; }
  bool bind(uint16_t port);
  // A connection still pending on a non-blocking socket counts as success.
  bool connect(const CKVISocketAddress& to);
  // 4 when not open; else 1 readable, 2 writable, 4 error, without waiting.
  int status();
  // Bytes received (at most size); -2 the peer closed; 0 would block or not connected; -1 an
  // error, also for a sender that is not IPv4. from gets the sender when given.
  int receive(void* buffer, int size, CKVISocketAddress* from);
  // Bytes sent, or -1.
  int send(const void* data, int length, const CKVISocketAddress* to);
  bool listen();
  // The new handle is stored in newSocket even when invalid (then false).
  bool accept(CKVISocket* newSocket, CKVISocketAddress* from);
  bool getLocalAddress(CKVISocketAddress* out);
  bool setBlocking(bool blocking);
  bool setBroadcast(bool on);
  void getBufferSizes(int* receiveSize, int* sendSize);
  bool setBufferSizes(int receiveSize, int sendSize);
  void takeFrom(CKVISocket* other);

  int handle = plat::kInvalidSocket;

 private:
  bool open(bool stream);
};
