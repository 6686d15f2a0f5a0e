// XMLHTTP: the HTTP request object a form owns to ask a web address for an
// answer, the way a browser script does: open(method, address), send(body),
// then status and responseText. Calls are synchronous (async must be false)
// and bounded: a connection timeout, a total timeout and a limit on the
// answer's size. Only http and https addresses are taken, redirects only to
// http and https. A transport failure (no address, refused, timed out, too
// big) raises ENetError; an HTTP error status does not: the caller reads it.
#pragma once

#include <cstdint>

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Types.h"
#include "platform/vcl/Component.h"

class ENetError : public Exception {
public:
  using Exception::Exception;
  const char* ClassName() const override { return "ENetError"; }
};

class TXMLHTTP : public TComponent {
  KULR_CLASS(TXMLHTTP, TComponent)
  explicit TXMLHTTP(TComponent* owner);

  // Prepares a request; the method is sent in upper case. Raises ENetError
  // for an asynchronous request, a method other than GET, POST or HEAD,
  // or an address that is not http or https; nothing is sent yet.
  void open(const AnsiString& method, const AnsiString& url, bool async = false, const AnsiString& user = "",
            const AnsiString& password = "");
  // Sends the opened request with body (none for GET and HEAD) and waits
  // for the answer. Raises ENetError without an opened request or when the
  // transfer fails.
  void send(const AnsiString& body = "");

  // The answer's HTTP status; 0 before one arrived.
  int32_t status() const { return FStatus; }
  // The answer's body, as bytes.
  const AnsiString& responseText() const { return FResponse; }

  // Limits, in milliseconds and bytes.
  int32_t ConnectTimeout() const { return FConnectTimeout; }
  void SetConnectTimeout(int32_t ms) { FConnectTimeout = ms; }
  int32_t Timeout() const { return FTimeout; }
  void SetTimeout(int32_t ms) { FTimeout = ms; }
  int64_t MaxResponse() const { return FMaxResponse; }
  void SetMaxResponse(int64_t bytes) { FMaxResponse = bytes; }

private:
  AnsiString FMethod;
  AnsiString FUrl;
  AnsiString FUser;
  AnsiString FPassword;
  bool FOpened = false;
  int32_t FStatus = 0;
  AnsiString FResponse;
  int32_t FConnectTimeout = 5000;
  int32_t FTimeout = 15000;
  int64_t FMaxResponse = 16 * 1024 * 1024;
};

// Whether address starts with "http://" or "https://" (any case), has a
// host after it, and holds no blank or control byte.
bool IsWebAddress(const AnsiString& address);

void RegisterNetClasses();
