// AppServerWire: what the application server's client (RemoteServer.h) and
// the daemon share about the remote interface (AppServerWire.capnp): the
// limits on what one call may carry, the reader options that enforce the
// message size below the RPC layer, and the conversions between code-page
// bytes, Variant streams and automation errors on the wire.
#pragma once

#include <capnp/message.h>

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "platform/com/ComObj.h"
#include "platform/data/AppServerWire.capnp.h"
#include "platform/rtl/Types.h"
#include "platform/rtl/Variant.h"

// What one call may carry. The daemon answers a call beyond a limit with an
// automation error naming it, and the connection stays usable; a message
// beyond HardMessageBytes is not read at all (the RPC layer drops the
// connection), so that no peer can make the daemon allocate without bound.
struct TWireLimits {
  // One Variant stream (a call's arguments). Loading a stream takes up to
  // some forty times its size (a byte per element becomes a whole Variant),
  // so this also bounds what one call can make the daemon allocate.
  size_t MaxValueBytes = 4u << 20;
  int MaxArgs = 64;                  // arguments per call
  int MaxDepth = 16;                 // arrays within arrays
  int MaxConnections = 64;           // open connections at once (daemon)
  size_t MaxTextBytes = 4096;        // a member name, a program id, a token

  // The RPC layer's own cap on one message: room for the value and the
  // call's envelope, well below what would hurt.
  size_t HardMessageBytes() const { return MaxValueBytes * 2 + (1u << 20); }
  capnp::ReaderOptions ReaderOptions() const;
};

// Code-page bytes in and out of Data fields.
inline kj::ArrayPtr<const kj::byte> WireBytes(std::string_view text) {
  return kj::ArrayPtr<const kj::byte>(reinterpret_cast<const kj::byte*>(text.data()), text.size());
}
inline AnsiString WireText(capnp::Data::Reader data) {
  return AnsiString(reinterpret_cast<const char*>(data.begin()), data.size());
}

// The depth of a Variant's array nesting: 0 for a scalar, 1 for an array of
// scalars.
int VariantDepth(const Variant& value);

// Checks a value against the limits (stream size, depth) and raises
// EOleException of kind TypeMismatch naming what, and which limit, when it
// is beyond one.
void CheckWireValue(const Variant& value, size_t streamBytes, const TWireLimits& limits,
                    const AnsiString& source, const char* what);

// The stream of a call's arguments: a 0-based array of their values, a
// by-reference argument as the value it refers to. Raises EOleException of
// kind TypeMismatch naming source for what cannot travel (an object).
AnsiString EncodeCallArgs(std::span<const Variant> args, const AnsiString& source);

// The arguments a stream from a peer holds, after checking it against the
// limits (size, argument count, depth): what the daemon runs on untrusted
// bytes. Raises EOleException naming source and the limit or the fault in
// the stream (TypeMismatch; BadArgCount for too many arguments).
std::vector<Variant> DecodeCallArgs(std::string_view bytes, const TWireLimits& limits,
                                    const AnsiString& source);

// An automation error into a Fault and back.
void WriteFault(kulrwire::Fault::Builder fault, const EOleException& error);
// Raises the EOleException a failed Fault holds; does nothing otherwise. An
// unknown kind arrives as kind Exception.
void RaiseFault(kulrwire::Fault::Reader fault);
