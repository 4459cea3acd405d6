// IPv4 sockets over POSIX: the calls the program's socket layer is written against. Handles are
// plain descriptors (-1 none); every call reports failure by its result and lastSocketError.
#pragma once

#include <cstdint>

namespace plat {

constexpr int kInvalidSocket = -1;

// An Internet address as the system hands it over. family is kFamilyInet for IPv4 and another
// value for anything else (a sender of an unexpected kind).
enum : uint16_t { kFamilyNone = 0, kFamilyInet = 2, kFamilyOther = 0xFFFF };
struct SocketAddress {
  uint16_t family;
  uint16_t port;     // host order
  uint32_t address;  // network order, as the four bytes stand in memory
};

enum class SocketError { None, WouldBlock, NotConnected, Other };
SocketError lastSocketError();

// The library needs no start-up here; both are kept so the layer above keeps its lifecycle.
bool socketsStartup();
void socketsCleanup();

int openSocket(bool stream);
bool closeSocket(int socket);
bool bindSocket(int socket, const SocketAddress& address);
bool connectSocket(int socket, const SocketAddress& address);
bool listenSocket(int socket, int backlog);
// The new handle (kInvalidSocket on failure); from gets the peer when given.
int acceptSocket(int socket, SocketAddress* from);
// Bytes received (at most size), 0 when the peer closed, -1 on error. from gets the sender.
int receiveSocket(int socket, void* buffer, int size, SocketAddress* from);
// Bytes sent or -1. A peer that has gone raises no signal.
int sendSocket(int socket, const void* data, int length, const SocketAddress* to);
bool localSocketAddress(int socket, SocketAddress* out);
bool setSocketBlocking(int socket, bool blocking);
bool setSocketBroadcast(int socket, bool on);
bool getSocketBufferSizes(int socket, int* receiveSize, int* sendSize);
bool setSocketBufferSize(int socket, bool receive, int size);
// Readiness now, without waiting: 1 readable, 2 writable, 4 error (also when the poll fails).
int pollSocket(int socket);

}  // namespace plat
