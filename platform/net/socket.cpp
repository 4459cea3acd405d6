/*
 * Wraps the POSIX calls for IPv4 sockets in plain functions on descriptors. Addresses pass through
 * toNative and fromNative on their way in and out. A failing system call goes through fail(),
 * which turns errno into a code kept for lastSocketError; pollSocket instead reports failure in
 * its result bits.
 */
#include "platform/net/socket.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace plat {

namespace {

// Kept per thread, as errno is. Success does not clear it, so it has meaning only right after a
// failed call.
thread_local SocketError gLastError = SocketError::None;

// Must run straight after the failing call, before anything else changes errno. It returns false
// so that callers can write "call == 0 || fail()". A non-blocking connect still under way gives
// EINPROGRESS and so counts as WouldBlock.
bool fail() {
  if (errno == EWOULDBLOCK || errno == EAGAIN || errno == EINPROGRESS) gLastError = SocketError::WouldBlock;
  else if (errno == ENOTCONN) gLastError = SocketError::NotConnected;
  else gLastError = SocketError::Other;
  return false;
}

sockaddr_in toNative(const SocketAddress& a) {
  sockaddr_in s;
  std::memset(&s, 0, sizeof s);
  s.sin_family = AF_INET;
  s.sin_port = htons(a.port);
  // The address is already in network order, so only the port is converted.
  s.sin_addr.s_addr = a.address;
  return s;
}

void fromNative(const sockaddr_storage& s, socklen_t length, SocketAddress* out) {
  if (!out) return;
  *out = {kFamilyOther, 0, 0};
  // Anything but a complete IPv4 address stays marked kFamilyOther; a length of 0 means the system
  // gave no address and becomes kFamilyNone.
  if (s.ss_family != AF_INET || length < socklen_t(sizeof(sockaddr_in))) {
    if (length == 0) out->family = kFamilyNone;
    return;
  }
  sockaddr_in in;
  std::memcpy(&in, &s, sizeof in);
  *out = {kFamilyInet, ntohs(in.sin_port), in.sin_addr.s_addr};
}

}  // namespace

SocketError lastSocketError() { return gLastError; }

bool socketsStartup() { return true; }
void socketsCleanup() {}

int openSocket(bool stream) {
  int s = ::socket(AF_INET, (stream ? SOCK_STREAM : SOCK_DGRAM) | SOCK_CLOEXEC, 0);
  if (s < 0) fail();
  return s < 0 ? kInvalidSocket : s;
}

bool closeSocket(int socket) { return ::close(socket) == 0 || fail(); }

bool bindSocket(int socket, const SocketAddress& address) {
  sockaddr_in s = toNative(address);
  return ::bind(socket, reinterpret_cast<sockaddr*>(&s), sizeof s) == 0 || fail();
}

bool connectSocket(int socket, const SocketAddress& address) {
  sockaddr_in s = toNative(address);
  return ::connect(socket, reinterpret_cast<sockaddr*>(&s), sizeof s) == 0 || fail();
}

bool listenSocket(int socket, int backlog) { return ::listen(socket, backlog) == 0 || fail(); }

int acceptSocket(int socket, SocketAddress* from) {
  sockaddr_storage s;
  socklen_t length = sizeof s;
  int n = ::accept4(socket, reinterpret_cast<sockaddr*>(&s), &length, SOCK_CLOEXEC);
  if (n < 0) {
    fail();
    return kInvalidSocket;
  }
  fromNative(s, length, from);
  return n;
}

int receiveSocket(int socket, void* buffer, int size, SocketAddress* from) {
  // A null buffer is accepted only with size 0. The error is set directly because no system call
  // has run to set errno.
  if (size < 0 || (size > 0 && !buffer)) {
    gLastError = SocketError::Other;
    return -1;
  }
  sockaddr_storage s;
  socklen_t length = sizeof s;
  std::memset(&s, 0, sizeof s);
  ssize_t n = from ? ::recvfrom(socket, buffer, size_t(size), 0, reinterpret_cast<sockaddr*>(&s), &length)
                   : ::recv(socket, buffer, size_t(size), 0);
  if (n < 0) {
    fail();
    return -1;
  }
  if (from && length == 0) {
    // A connection names no sender per read: its sender is the peer it is connected to.
    int type = 0;
    socklen_t typeLength = sizeof type;
    if (::getsockopt(socket, SOL_SOCKET, SO_TYPE, &type, &typeLength) == 0 && type == SOCK_STREAM) {
      length = sizeof s;
      // If the peer cannot be named, from gets kFamilyNone, but the bytes already read are still
      // returned.
      if (::getpeername(socket, reinterpret_cast<sockaddr*>(&s), &length) != 0) length = 0;
    }
  }
  if (from) fromNative(s, length, from);
  return int(n);
}

int sendSocket(int socket, const void* data, int length, const SocketAddress* to) {
  if (length < 0 || (length > 0 && !data)) {
    gLastError = SocketError::Other;
    return -1;
  }
  ssize_t n;
  if (to) {
    sockaddr_in s = toNative(*to);
    n = ::sendto(socket, data, size_t(length), MSG_NOSIGNAL, reinterpret_cast<sockaddr*>(&s), sizeof s);
  } else {
    n = ::send(socket, data, size_t(length), MSG_NOSIGNAL);
  }
  if (n < 0) {
    fail();
    return -1;
  }
  // On a stream socket this may be less than length; sending the rest is up to the caller.
  return int(n);
}

bool localSocketAddress(int socket, SocketAddress* out) {
  sockaddr_storage s;
  socklen_t length = sizeof s;
  if (::getsockname(socket, reinterpret_cast<sockaddr*>(&s), &length) != 0) return fail();
  fromNative(s, length, out);
  return true;
}

bool setSocketBlocking(int socket, bool blocking) {
  int flags = ::fcntl(socket, F_GETFL);
  if (flags < 0) return fail();
  // Only the O_NONBLOCK bit changes, so the descriptor's other status flags survive.
  flags = blocking ? flags & ~O_NONBLOCK : flags | O_NONBLOCK;
  return ::fcntl(socket, F_SETFL, flags) == 0 || fail();
}

bool setSocketBroadcast(int socket, bool on) {
  int value = on ? 1 : 0;
  return ::setsockopt(socket, SOL_SOCKET, SO_BROADCAST, &value, sizeof value) == 0 || fail();
}

bool getSocketBufferSizes(int socket, int* receiveSize, int* sendSize) {
  int value = 0;
  socklen_t length = sizeof value;
  if (receiveSize) {
    if (::getsockopt(socket, SOL_SOCKET, SO_RCVBUF, &value, &length) != 0) return fail();
    *receiveSize = value;
  }
  // getsockopt writes the length it used into this variable, so it is set again before the second
  // call.
  length = sizeof value;
  if (sendSize) {
    if (::getsockopt(socket, SOL_SOCKET, SO_SNDBUF, &value, &length) != 0) return fail();
    *sendSize = value;
  }
  return true;
}

bool setSocketBufferSize(int socket, bool receive, int size) {
  return ::setsockopt(socket, SOL_SOCKET, receive ? SO_RCVBUF : SO_SNDBUF, &size, sizeof size) == 0 ||
         fail();
}

// The zero timeout makes this return at once. Hang-up counts as readable because a read then
// returns without waiting, which is how the caller learns that the peer has closed. A socket ready
// both ways gives 1 + 2 = 3.
int pollSocket(int socket) {
  pollfd p = {socket, POLLIN | POLLOUT, 0};
  if (::poll(&p, 1, 0) < 0) return 4;
  int bits = 0;
  if (p.revents & (POLLIN | POLLHUP)) bits |= 1;
  if (p.revents & POLLOUT) bits |= 2;
  if (p.revents & (POLLERR | POLLNVAL)) bits |= 4;
  return bits;
}

}  // namespace plat
