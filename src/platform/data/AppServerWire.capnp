# The application server's remote interface. A client connects, logs in
# with the installation's shared token and gets a session; the session
# creates automation objects by program id; an object is called by member
# name. An object capability is valid only on the connection that created
# it, and every object of a connection is released when the connection
# closes or breaks.
#
# Values travel as the versioned Variant stream (platform/rtl/VariantStream.h)
# inside Data fields, so byte strings stay bytes and wide strings stay wide.
# Names and texts are Data as well: they are code-page bytes, not UTF-8.
@0xac203c5b783b1e73;

using Cxx = import "/capnp/c++.capnp";
$Cxx.namespace("kulrwire");

# An automation error as the server raised it, rebuilt on the client as the
# same EOleException. failed = false means no error.
struct Fault {
  failed @0 :Bool;
  kind @1 :UInt8;          # TOleErrorKind
  source @2 :Data;
  description @3 :Data;
  message @4 :Data;
}

interface Gate {
  # An unknown or missing token raises; nothing else is offered before it.
  login @0 (token :Data) -> (session :Session);
}

interface Session {
  # object is null when fault.failed.
  create @0 (progId :Data) -> (object :RemoteObject, fault :Fault);
}

interface RemoteObject {
  # kind: 0 method, 1 property get, 2 property put.
  # args: the stream of a 0-based array of the arguments (by-reference ones
  # as their values); byRef marks the ones the caller wants written back.
  # written: the stream of the same array after the call, when any was
  # passed by reference.
  invoke @0 (name :Data, kind :UInt8, args :Data, byRef :List(Bool))
         -> (result :Data, written :Data, fault :Fault);
}
