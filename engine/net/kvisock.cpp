/*
 * Wraps the platform's socket calls in address and socket classes. Text is parsed by two small
 * readers that advance a shared pointer, so each caller decides what must follow the number or
 * address. Addresses keep their bytes in network order and are converted only at the platform
 * boundary. A socket object owns one handle, which opening, accepting and takeFrom replace and the
 * destructor closes. Bad input from a peer comes back as a result value, while impossible values
 * from the program itself are fatal.
 */
#include "engine/net/kvisock.h"

#include <cstdio>
#include <initializer_list>

#include "engine/base/fatal.h"

namespace {

// Reads a decimal number 0..limit at text; advances past it. Leading signs, spaces and more
// than ten digits are refused.
bool readNumber(const char*& text, int limit, int* out) {
  int digits = 0;
  long value = 0;
  while (*text >= '0' && *text <= '9') {
    // Leading zeros count as digits: "0000000255" is read as 255, but one more zero in front is
    // refused.
    if (++digits > 10) return false;
    value = value * 10 + (*text++ - '0');
  }
  if (digits == 0 || value > limit) return false;
  *out = int(value);
  return true;
}

// Four parts "a.b.c.d"; text is left after them.
bool readDotted(const char*& text, int parts[4]) {
  if (!text) return false;
  for (int i = 0; i < 4; i++) {
    // A dot is required only between parts. A text that ends early, such as "1.2", fails here on
    // its terminating zero.
    if (i > 0 && *text++ != '.') return false;
    if (!readNumber(text, 255, &parts[i])) return false;
  }
  return true;
}

}  // namespace

bool initSockets() {
  debugPrint("initSockets\n");
  return plat::socketsStartup();
}

void killSockets() {
  debugPrint("killSockets\n");
  plat::socketsCleanup();
}

// ---------------------------------------------------------------------------------------------
// Addresses

const CKVIIPAddress gIPBroadcast(255, 255, 255, 255);
// The wildcard address, which bind uses to listen on all local interfaces.
const CKVIIPAddress gIPAny(0, 0, 0, 0);

CKVIIPAddress::CKVIIPAddress(int a, int b, int c, int d) {
  if (!set(a, b, c, d)) FATAL("Invalid IP values: %d, %d, %d, %d", a, b, c, d);
}

CKVIIPAddress::CKVIIPAddress(const char* text) {
  // After a failed parse the bytes keep their zero defaults. The precision caps how much of a bad
  // text goes into the log.
  if (!parse(text)) debugPrintf("Invalid dotted decimal string: %.64s\n", text ? text : "(null)");
}

bool CKVIIPAddress::set(int a, int b, int c, int d) {
  // All four parts are tested before any is stored, so a refused call leaves the old address
  // whole.
  for (int v : {a, b, c, d})
    if (v < 0 || v > 255) return false;
  bytes[0] = uint8_t(a);
  bytes[1] = uint8_t(b);
  bytes[2] = uint8_t(c);
  bytes[3] = uint8_t(d);
  return true;
}

bool CKVIIPAddress::parse(const char* text) {
  int parts[4];
  if (!readDotted(text, parts) || *text != 0) return false;
  return set(parts[0], parts[1], parts[2], parts[3]);
}

void CKVIIPAddress::format(char* out, int size) const {
  if (out && size > 0) std::snprintf(out, size_t(size), "%u.%u.%u.%u", bytes[0], bytes[1], bytes[2], bytes[3]);
}

void CKVIIPAddress::getParts(int* a, int* b, int* c, int* d) const {
  if (a) *a = bytes[0];
  if (b) *b = bytes[1];
  if (c) *c = bytes[2];
  if (d) *d = bytes[3];
}

uint32_t CKVIIPAddress::networkOrder() const {
  uint32_t v;
  static_assert(sizeof v == sizeof bytes);
  // The bytes already lie in network order, so copying them as they are is right on any processor,
  // with no swap.
  __builtin_memcpy(&v, bytes, 4);
  return v;
}

uint32_t CKVIIPAddress::hostOrder() const {
  return uint32_t(bytes[0]) << 24 | uint32_t(bytes[1]) << 16 | uint32_t(bytes[2]) << 8 | bytes[3];
}

// Each part is one byte of the value, so the range check in set cannot refuse it.
void CKVIIPAddress::setHostOrder(uint32_t value) {
  set(int(value >> 24), int((value >> 16) & 255), int((value >> 8) & 255), int(value & 255));
}

void CKVIIPAddress::setNetworkOrder(uint32_t value) { __builtin_memcpy(bytes, &value, 4); }

CKVISocketAddress::CKVISocketAddress(const CKVIIPAddress& newAddress, uint16_t newPort)
    : address(newAddress), port(newPort) {}

CKVISocketAddress::CKVISocketAddress(const plat::SocketAddress& system) {
  if (!fromSystem(system)) FATAL("sockaddr is not of AF_INET family!");
}

bool CKVISocketAddress::fromSystem(const plat::SocketAddress& system) {
  if (system.family != plat::kFamilyInet) return false;
  address.setNetworkOrder(system.address);
  // The port is copied unswapped here and in toSystem, while the address travels in network order.
  port = system.port;
  return true;
}

plat::SocketAddress CKVISocketAddress::toSystem() const {
  return {plat::kFamilyInet, port, address.networkOrder()};
}

void CKVISocketAddress::format(char* out, int size) const {
  if (out && size > 0)
    std::snprintf(out, size_t(size), "%u.%u.%u.%u:%d", address.bytes[0], address.bytes[1], address.bytes[2],
                  address.bytes[3], int(port));
}

bool CKVISocketAddress::parse(const char* text) {
  int parts[4];
  int newPort;
  // The tests run left to right and each moves text on, so their order is the grammar: address,
  // colon, port, end. Nothing is stored until all have passed, so a bad text leaves the old
  // address and port.
  if (!readDotted(text, parts) || *text++ != ':' || !readNumber(text, 65535, &newPort) || *text != 0) return false;
  if (!address.set(parts[0], parts[1], parts[2], parts[3])) return false;
  port = uint16_t(newPort);
  return true;
}

void CKVISocketAddress::set(const CKVIIPAddress& newAddress, uint16_t newPort) {
  address = newAddress;
  port = newPort;
}

// ---------------------------------------------------------------------------------------------
// Socket

namespace {

// Takes a sender's address from the system; another family is logged and refused.
bool takeSender(const plat::SocketAddress& system, CKVISocketAddress* out, const char* what) {
  if (out->fromSystem(system)) return true;
  debugPrintf("%s: sender is not an IPv4 address (family %u)\n", what, unsigned(system.family));
  return false;
}

}  // namespace

CKVISocket::~CKVISocket() { close(); }

bool CKVISocket::close() {
  if (handle == plat::kInvalidSocket) return true;
  bool closed = plat::closeSocket(handle);
  // Forgotten even when closing failed, so the same handle is not closed a second time.
  handle = plat::kInvalidSocket;
  return closed;
}

bool CKVISocket::open(bool stream) {
  // Reopening must release the old handle first, or it would be lost when the new one overwrites
  // it.
  close();
  handle = plat::openSocket(stream);
  return isOpen();
}

bool CKVISocket::openTcp() { return open(true); }
bool CKVISocket::openUdp() { return open(false); }

bool CKVISocket::bind(uint16_t port) {
  return plat::bindSocket(handle, {plat::kFamilyInet, port, gIPAny.networkOrder()});
}

bool CKVISocket::connect(const CKVISocketAddress& to) {
  // The error is looked at only after connect has failed; WouldBlock then means the connection is
  // still being made, and status can be polled for it.
  return plat::connectSocket(handle, to.toSystem()) || plat::lastSocketError() == plat::SocketError::WouldBlock;
}

int CKVISocket::status() {
  if (!isOpen()) return 4;
  return plat::pollSocket(handle);
}

int CKVISocket::receive(void* buffer, int size, CKVISocketAddress* from) {
  plat::SocketAddress sender;
  int n = plat::receiveSocket(handle, buffer, size, from ? &sender : nullptr);
  if (n < 0) {
    // Fetched right after the failed call, before another socket call can replace it.
    plat::SocketError e = plat::lastSocketError();
    return e == plat::SocketError::WouldBlock || e == plat::SocketError::NotConnected ? 0 : -1;
  }
  bool named = !from || takeSender(sender, from, "CKVISocket::receive");
  if (n == 0) return -2;
  // When the sender's family is refused, the data has already been taken from the socket, so a -1
  // here means that message is gone.
  return named ? n : -1;
}

int CKVISocket::send(const void* data, int length, const CKVISocketAddress* to) {
  plat::SocketAddress system;
  if (to) system = to->toSystem();
  // A null destination is passed on as null, the form used on a connected socket.
  return plat::sendSocket(handle, data, length, to ? &system : nullptr);
}

bool CKVISocket::listen() { return plat::listenSocket(handle, 1); }

bool CKVISocket::accept(CKVISocket* newSocket, CKVISocketAddress* from) {
  plat::SocketAddress peer;
  int accepted = plat::acceptSocket(handle, &peer);
  newSocket->close();
  newSocket->handle = accepted;
  if (accepted == plat::kInvalidSocket) return false;
  // If the peer's family is refused this returns false, yet newSocket holds the open connection
  // and closes it later.
  return !from || takeSender(peer, from, "CKVISocket::accept");
}

bool CKVISocket::getLocalAddress(CKVISocketAddress* out) {
  plat::SocketAddress local;
  if (!plat::localSocketAddress(handle, &local)) return false;
  // Fatal, unlike in receive and accept, because this address belongs to the program's own socket
  // and not to a peer.
  if (!out->fromSystem(local)) FATAL("sockaddr is not of AF_INET family!");
  return true;
}

bool CKVISocket::setBlocking(bool blocking) { return plat::setSocketBlocking(handle, blocking); }

bool CKVISocket::setBroadcast(bool on) { return plat::setSocketBroadcast(handle, on); }

void CKVISocket::getBufferSizes(int* receiveSize, int* sendSize) {
  // Both outputs start at -1, so a caller can tell that no size was obtained when the socket is
  // not open.
  if (receiveSize) *receiveSize = -1;
  if (sendSize) *sendSize = -1;
  if (isOpen()) plat::getSocketBufferSizes(handle, receiveSize, sendSize);
}

bool CKVISocket::setBufferSizes(int receiveSize, int sendSize) {
  if (!isOpen()) return false;
  // A size of 0 or less leaves that buffer as it is. The receive size is set first and stays
  // changed if setting the send size then fails.
  if (receiveSize > 0 && !plat::setSocketBufferSize(handle, true, receiveSize)) return false;
  if (sendSize > 0 && !plat::setSocketBufferSize(handle, false, sendSize)) return false;
  return true;
}

void CKVISocket::takeFrom(CKVISocket* other) {
  // Without this test, close would drop the very handle that is about to be taken.
  if (other == this) return;
  close();
  handle = other->handle;
  other->handle = plat::kInvalidSocket;
}
