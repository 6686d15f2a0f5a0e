/*
 * Runs the synchronous HTTP requests of TXMLHTTP with libcurl. open only checks and stores the
 * method, address and credentials. send builds a fresh curl handle from them, streams the answer
 * into FResponse through WriteBody under a byte limit, and stores the status. One send is allowed
 * per open, and libcurl's global setup runs once per process before the first transfer.
 */
#include "platform/net/XMLHTTP.h"

#include <curl/curl.h>

#include <memory>
#include <mutex>

#include "platform/rtl/SysUtils.h"
#include "platform/vcl/ClassBuilder.h"
#include "platform/vcl/Registration.h"

namespace {

// The setup result stays in a static, so a failed global setup fails every later send without a
// retry.
void InitCurlOnce() {
  static std::once_flag once;
  static bool ok = false;
  std::call_once(once, [] { ok = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK; });
  if (!ok) throw ENetError("The HTTP library cannot be set up");
}

struct TSink {
  AnsiString* Body;
  int64_t Max;
  bool TooBig = false;
};

// Returning fewer bytes than offered makes libcurl abort the transfer; TooBig lets send report the
// size instead of a write error. With the 16777216-byte default, 16777000 bytes held plus a
// 300-byte chunk gives 16777300, which is refused.
size_t WriteBody(char* data, size_t size, size_t count, void* user) {
  auto* sink = static_cast<TSink*>(user);
  const size_t bytes = size * count;
  if (static_cast<int64_t>(sink->Body->size() + bytes) > sink->Max) {
    sink->TooBig = true;
    return 0;
  }
  sink->Body->append(data, bytes);
  return bytes;
}

// The address as a message may quote it: printable ASCII, at most 80 bytes.
AnsiString Excerpt(const AnsiString& text) {
  AnsiString shown;
  // A tab inside the address, for example, shows as '?'.
  for (char c : text.substr(0, 80)) shown += (c >= 0x20 && c < 0x7F) ? c : '?';
  return text.size() > 80 ? shown + "..." : shown;
}

}  // namespace

bool IsWebAddress(const AnsiString& address) {
  auto starts = [&address](std::string_view head) {
    return address.size() >= head.size() && SameText(std::string_view(address).substr(0, head.size()), head);
  };
  size_t rest = 0;
  if (starts("http://"))
    rest = 7;
  else if (starts("https://"))
    rest = 8;
  else
    return false;
  if (address.size() <= rest || address[rest] == '/') return false;
  for (unsigned char c : address)
    if (c <= 0x20 || c == 0x7F) return false;
  return true;
}

TXMLHTTP::TXMLHTTP(TComponent* owner) : TComponent(owner) {}

void TXMLHTTP::open(const AnsiString& method, const AnsiString& url, bool async, const AnsiString& user,
                    const AnsiString& password) {
  // Cleared before any check, so an open that throws leaves nothing that send would accept.
  FOpened = false;
  FStatus = 0;
  FResponse.clear();
  if (async) throw ENetError("Only synchronous requests are supported");
  const AnsiString verb = UpperCase(method);
  if (verb != "GET" && verb != "POST" && verb != "HEAD")
    throw ENetError("The request method \"" + Excerpt(method) + "\" is not supported");
  if (!IsWebAddress(url)) throw ENetError("Not an http or https address: \"" + Excerpt(url) + "\"");
  FMethod = verb;
  FUrl = url;
  FUser = user;
  FPassword = password;
  FOpened = true;
}

void TXMLHTTP::send(const AnsiString& body) {
  if (!FOpened) throw ENetError("The request was not opened");
  // Cleared first, so each open permits one send even when the transfer fails.
  FOpened = false;
  InitCurlOnce();
  std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> curl(curl_easy_init(), &curl_easy_cleanup);
  if (!curl) throw ENetError("The HTTP library cannot start a request");
  CURL* h = curl.get();
  FResponse.clear();
  TSink sink{&FResponse, FMaxResponse};
  char error[CURL_ERROR_SIZE] = {};
  // Redirects are followed at most five times and only to http or https. MAXFILESIZE lets libcurl
  // refuse an answer whose announced size exceeds the limit; WriteBody catches answers of
  // unannounced size.
  bool setUp = curl_easy_setopt(h, CURLOPT_URL, FUrl.c_str()) == CURLE_OK &&
               curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "http,https") == CURLE_OK &&
               curl_easy_setopt(h, CURLOPT_REDIR_PROTOCOLS_STR, "http,https") == CURLE_OK &&
               curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, 1L) == CURLE_OK &&
               curl_easy_setopt(h, CURLOPT_MAXREDIRS, 5L) == CURLE_OK &&
               curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L) == CURLE_OK &&
               curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT_MS, long(FConnectTimeout)) == CURLE_OK &&
               curl_easy_setopt(h, CURLOPT_TIMEOUT_MS, long(FTimeout)) == CURLE_OK &&
               curl_easy_setopt(h, CURLOPT_MAXFILESIZE_LARGE, curl_off_t(FMaxResponse)) == CURLE_OK &&
               curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, WriteBody) == CURLE_OK &&
               curl_easy_setopt(h, CURLOPT_WRITEDATA, &sink) == CURLE_OK &&
               curl_easy_setopt(h, CURLOPT_ERRORBUFFER, error) == CURLE_OK;
  if (setUp && !FUser.empty())
    setUp = curl_easy_setopt(h, CURLOPT_USERNAME, FUser.c_str()) == CURLE_OK &&
            curl_easy_setopt(h, CURLOPT_PASSWORD, FPassword.c_str()) == CURLE_OK;
  // The size is set before COPYPOSTFIELDS so that exactly body.size() bytes are copied, zero bytes
  // included. The final branch is GET, the only other method open accepts.
  if (setUp && FMethod == "POST")
    setUp = curl_easy_setopt(h, CURLOPT_POST, 1L) == CURLE_OK &&
            curl_easy_setopt(h, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(body.size())) == CURLE_OK &&
            curl_easy_setopt(h, CURLOPT_COPYPOSTFIELDS, body.c_str()) == CURLE_OK;
  else if (setUp && FMethod == "HEAD")
    setUp = curl_easy_setopt(h, CURLOPT_NOBODY, 1L) == CURLE_OK;
  else if (setUp)
    setUp = curl_easy_setopt(h, CURLOPT_HTTPGET, 1L) == CURLE_OK;
  if (!setUp) throw ENetError("The HTTP request cannot be prepared");
  const CURLcode code = curl_easy_perform(h);
  // Checked before the code, since the refused write also makes the transfer fail.
  if (sink.TooBig) throw ENetError("The answer of " + Excerpt(FUrl) + " is larger than allowed");
  if (code != CURLE_OK) {
    const AnsiString reason = error[0] != 0 ? AnsiString(error) : AnsiString(curl_easy_strerror(code));
    throw ENetError("The request to " + Excerpt(FUrl) + " failed: " + reason);
  }
  long status = 0;
  // HTTP error statuses such as 404 are stored here, not raised.
  curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &status);
  FStatus = static_cast<int32_t>(status);
}

const TClass& TXMLHTTP::StaticClass() {
  static const TClass& record = TClassBuilder<TXMLHTTP>().Factory().Build();
  return record;
}

void RegisterNetClasses() { RegisterClass(TXMLHTTP::StaticClass()); }
