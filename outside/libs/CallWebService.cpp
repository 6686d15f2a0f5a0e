// "CallWebService.dll": one bounded HTTP POST per call over libcurl. The
// answer goes straight to the caller's file, so the library keeps nothing
// between calls; limits and allowed schemes are set on every handle, and
// the scheme is checked before libcurl sees the address, so that a "file:"
// or "ftp:" address never reaches a protocol handler at all.
#include "CallWebService.h"

#include <curl/curl.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <mutex>
#include <string>

namespace {

bool StartsWithNoCase(const char* text, const char* prefix) {
  for (; *prefix; ++text, ++prefix) {
    char c = *text;
    if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    if (c != *prefix) return false;
  }
  return true;
}

// curl_global_init must run once per process before any handle is made. call_once runs it on the
// first call from any thread, and every later call returns the saved outcome, so a failed init is
// never retried.
bool GlobalInit() {
  static std::once_flag once;
  static bool ok = false;
  std::call_once(once, [] { ok = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK; });
  return ok;
}

// This state is shared between Call and WriteBody through CURLOPT_WRITEDATA. The two flags record
// why the callback stopped the transfer, because libcurl itself reports only a write error.
struct TSink {
  int Fd = -1;
  long long Written = 0;
  long long Limit = 0;
  bool TooLarge = false;
  bool WriteFailed = false;
};

// Any return other than size*count makes libcurl abort the transfer. The limit is checked before
// writing: with Limit 100 and 90 already written, a 20-byte piece is refused whole and the file
// keeps its 90 bytes.
size_t WriteBody(char* data, size_t size, size_t count, void* user) {
  TSink* sink = static_cast<TSink*>(user);
  const size_t bytes = size * count;
  if (sink->Written + static_cast<long long>(bytes) > sink->Limit) {
    sink->TooLarge = true;
    return 0;  // stops the transfer
  }
  size_t done = 0;
  // write may store fewer bytes than asked, so the loop continues from the offset; EINTR is
  // retried.
  while (done < bytes) {
    const ssize_t n = ::write(sink->Fd, data + done, bytes - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      sink->WriteFailed = true;
      return 0;
    }
    done += static_cast<size_t>(n);
  }
  sink->Written += static_cast<long long>(bytes);
  return bytes;
}

// Any code not listed becomes CWS_E_TRANSFER, which covers TLS and protocol failures.
int32_t FromCurl(CURLcode code) {
  switch (code) {
    case CURLE_OK: return CWS_OK;
    case CURLE_UNSUPPORTED_PROTOCOL: return CWS_E_SCHEME;
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY:
    case CURLE_COULDNT_CONNECT: return CWS_E_CONNECT;
    case CURLE_OPERATION_TIMEDOUT: return CWS_E_TIMEOUT;
    case CURLE_FILESIZE_EXCEEDED: return CWS_E_TOO_LARGE;
    case CURLE_WRITE_ERROR: return CWS_E_FILE;
    default: return CWS_E_TRANSFER;
  }
}

// Every early return in Call frees the header list and the handle through this destructor.
// curl_easy_init can yield null, and Call checks for that.
struct TCurlHandle {
  CURL* Handle = curl_easy_init();
  curl_slist* Headers = nullptr;
  ~TCurlHandle() {
    curl_slist_free_all(Headers);
    if (Handle) curl_easy_cleanup(Handle);
  }
};

struct TFileHandle {
  int Fd = -1;
  ~TFileHandle() {
    if (Fd >= 0) ::close(Fd);
  }
};

// The steps run in order: argument and scheme checks, limits, global init, handle, output file,
// headers, options, perform, then the result checks. Only the options step reaches libcurl with
// the address.
int32_t Call(const char* address, const char* method, const char* request, const char* fileName,
             const TCallWebServiceLimits* limits) {
  // An empty method or an empty request is allowed; only the address and file name must be
  // non-empty.
  if (!address || !method || !request || !fileName || !*address || !*fileName)
    return CWS_E_ARGUMENT;
  if (!StartsWithNoCase(address, "http://") && !StartsWithNoCase(address, "https://"))
    return CWS_E_SCHEME;
  // A method name goes into a header line: a line break would start another.
  if (std::strpbrk(method, "\r\n")) return CWS_E_ARGUMENT;

  long connectMs = CWS_DEFAULT_CONNECT_MS;
  long totalMs = CWS_DEFAULT_TOTAL_MS;
  long long maxBody = CWS_DEFAULT_MAX_BODY;
  if (limits) {
    // A negative limit is refused, and a zero field keeps the default. For example, {0, 2000, 0}
    // sets only the total timeout.
    if (limits->ConnectTimeoutMs < 0 || limits->TotalTimeoutMs < 0 || limits->MaxBodyBytes < 0)
      return CWS_E_ARGUMENT;
    if (limits->ConnectTimeoutMs) connectMs = limits->ConnectTimeoutMs;
    if (limits->TotalTimeoutMs) totalMs = limits->TotalTimeoutMs;
    if (limits->MaxBodyBytes) maxBody = limits->MaxBodyBytes;
  }

  if (!GlobalInit()) return CWS_E_INTERNAL;
  TCurlHandle curl;
  if (!curl.Handle) return CWS_E_INTERNAL;

  TFileHandle file;
  // O_NOFOLLOW refuses a symbolic link as the last path component, and O_TRUNC empties an existing
  // file. The file is opened before any network traffic, so an unwritable path fails without
  // contacting the server.
  file.Fd = ::open(fileName, O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (file.Fd < 0) return CWS_E_FILE;
  TSink sink;
  sink.Fd = file.Fd;
  sink.Limit = maxBody;

  const std::string action = std::string("SOAPAction: ") + method;
  // The empty "Expect:" header removes the 100-continue header that libcurl otherwise adds to
  // larger POST bodies.
  for (const char* header : {"Content-Type: text/xml; charset=UTF-8", action.c_str(), "Expect:"}) {
    curl_slist* grown = curl_slist_append(curl.Headers, header);
    // On failure, the list built so far stays in curl.Headers and the destructor frees it.
    if (!grown) return CWS_E_INTERNAL;
    curl.Headers = grown;
  }

  CURL* h = curl.Handle;
  // The options are chained with &&, so setup stops at the first option libcurl rejects.
  // PROTOCOLS_STR and REDIR_PROTOCOLS_STR repeat the scheme limit for redirects. MAXFILESIZE_LARGE
  // lets libcurl refuse early when the server announces a larger body, while WriteBody enforces
  // the cap when the size is unknown. POSTFIELDS does not copy the request; it stays valid because
  // perform runs inside this call.
  bool setUp = curl_easy_setopt(h, CURLOPT_URL, address) == CURLE_OK &&
               curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "http,https") == CURLE_OK &&
               curl_easy_setopt(h, CURLOPT_REDIR_PROTOCOLS_STR, "http,https") == CURLE_OK &&
               curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, 1L) == CURLE_OK &&
               curl_easy_setopt(h, CURLOPT_MAXREDIRS, long(CWS_MAX_REDIRECTS)) == CURLE_OK &&
               // A 301/302/303 turns the POST into a GET, as browsers do; 307
               // and 308 keep it, as they must.
               curl_easy_setopt(h, CURLOPT_POSTREDIR, 0L) == CURLE_OK &&
               curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L) == CURLE_OK &&
               curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT_MS, connectMs) == CURLE_OK &&
               curl_easy_setopt(h, CURLOPT_TIMEOUT_MS, totalMs) == CURLE_OK &&
               curl_easy_setopt(h, CURLOPT_MAXFILESIZE_LARGE, curl_off_t(maxBody)) == CURLE_OK &&
               curl_easy_setopt(h, CURLOPT_POST, 1L) == CURLE_OK &&
               curl_easy_setopt(h, CURLOPT_POSTFIELDS, request) == CURLE_OK &&
               curl_easy_setopt(h, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(std::strlen(request))) ==
                   CURLE_OK &&
               curl_easy_setopt(h, CURLOPT_HTTPHEADER, curl.Headers) == CURLE_OK &&
               curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, WriteBody) == CURLE_OK &&
               curl_easy_setopt(h, CURLOPT_WRITEDATA, &sink) == CURLE_OK;
  if (!setUp) return CWS_E_INTERNAL;

  const CURLcode result = curl_easy_perform(h);
  // The sink flags are checked first because a callback abort surfaces as CURLE_WRITE_ERROR.
  // Without this check, FromCurl would report an oversized body as a file error.
  if (sink.TooLarge) return CWS_E_TOO_LARGE;
  if (sink.WriteFailed) return CWS_E_FILE;
  if (result != CURLE_OK) return FromCurl(result);
  long status = 0;
  curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &status);
  // An error status still leaves the body in the file, but the call counts as failed.
  if (status >= 400) return CWS_E_HTTP;
  // fsync puts the body on storage before success is reported. EINVAL means the file kind cannot
  // be synced and is not treated as a failure.
  if (::fsync(file.Fd) != 0 && errno != EINVAL) return CWS_E_FILE;
  return CWS_OK;
}

}  // namespace

extern "C" {

CWS_API int32_t CallWebServiceFx(const char* address, const char* method, const char* request,
                                 const char* fileName) {
  return CallWebServiceFxEx(address, method, request, fileName, nullptr);
}

CWS_API int32_t CallWebServiceFxEx(const char* address, const char* method, const char* request,
                                   const char* fileName, const TCallWebServiceLimits* limits) {
  // catch (...) keeps C++ exceptions, such as a failed allocation in std::string, from crossing
  // the C boundary.
  try {
    return Call(address, method, request, fileName, limits);
  } catch (...) {
    return CWS_E_INTERNAL;
  }
}

// Each text is a string literal with static storage.
CWS_API const char* CallWebServiceErrorText(int32_t code) {
  switch (code) {
    case CWS_OK: return "success";
    case CWS_E_ARGUMENT: return "bad argument (null text, empty address or file name, line break in the method)";
    case CWS_E_SCHEME: return "only http and https addresses are used";
    case CWS_E_CONNECT: return "the web service cannot be reached (host unknown or connection refused)";
    case CWS_E_TIMEOUT: return "the web service did not answer in time";
    case CWS_E_HTTP: return "the web service answered with an HTTP error";
    case CWS_E_TOO_LARGE: return "the answer of the web service is too long";
    case CWS_E_FILE: return "the answer cannot be written to its file";
    case CWS_E_TRANSFER: return "the exchange with the web service failed";
    case CWS_E_INTERNAL: return "the web-service library could not set itself up";
    default: return "unknown error";
  }
}

}  // extern "C"
