/* The interface of "CallWebService.dll", the installation's web-service
 * caller. It is loaded by name and its functions are looked up by name
 * ("CallWebServiceFx", "CallWebServiceFxEx", "CallWebServiceErrorText");
 * this header fixes their signatures for every caller. Plain C, fixed-width
 * types; nothing but a return code leaves a call.
 *
 * CallWebServiceFx(address, method, request, fileName): sends request (the
 * bytes of a NUL-terminated text) to address with an HTTP POST, naming the
 * web-service method in the "SOAPAction" header, and writes the body of the
 * answer, byte for byte, into fileName (created with mode 0600 when absent,
 * otherwise truncated; a symbolic link is refused). The body is written
 * whatever the HTTP status, so that a caller can show what an error page
 * said; the return code tells success from failure.
 *
 * Only "http://" and "https://" addresses are used, redirects included (at
 * most CWS_MAX_REDIRECTS of them, to http or https only). The call is
 * bounded: CWS_DEFAULT_CONNECT_MS to connect, CWS_DEFAULT_TOTAL_MS for the
 * whole exchange, and at most CWS_DEFAULT_MAX_BODY bytes of body (a longer
 * answer stops the call; what was written stays in the file).
 * CallWebServiceFxEx takes other limits (a zero field keeps the default).
 *
 * Return: CWS_OK (0) when the answer came with an HTTP status below 400 and
 * was written whole; otherwise one of the CWS_E_ codes below.
 * CallWebServiceErrorText gives a short English text for a code; the text is
 * the library's and stays valid while the library is loaded.
 *
 * Any thread may call; calls do not share state.
 */
#ifndef CALLWEBSERVICE_H
#define CALLWEBSERVICE_H

#include <stdint.h>

#if defined(CALLWEBSERVICE_BUILD)
#define CWS_API __attribute__((visibility("default")))
#else
#define CWS_API
#endif

#define CWS_OK 0
#define CWS_E_ARGUMENT (-1)    /* a null text, an empty address or file name */
#define CWS_E_SCHEME (-2)      /* the address (or a redirect) is not http or https */
#define CWS_E_CONNECT (-3)     /* the host cannot be resolved or refuses the connection */
#define CWS_E_TIMEOUT (-4)     /* no connection or no complete answer in time */
#define CWS_E_HTTP (-5)        /* the server answered with an HTTP status of 400 or more */
#define CWS_E_TOO_LARGE (-6)   /* the body is longer than the limit */
#define CWS_E_FILE (-7)        /* the file cannot be opened or written */
#define CWS_E_TRANSFER (-8)    /* any other failure of the exchange (TLS, protocol, ...) */
#define CWS_E_INTERNAL (-9)    /* the library could not set itself up */

#define CWS_DEFAULT_CONNECT_MS 5000
#define CWS_DEFAULT_TOTAL_MS 30000
#define CWS_DEFAULT_MAX_BODY (16 * 1024 * 1024)
#define CWS_MAX_REDIRECTS 5

#ifdef __cplusplus
extern "C" {
#endif

/* Limits of one call; a zero field means the default above. */
typedef struct TCallWebServiceLimits {
  int32_t ConnectTimeoutMs;
  int32_t TotalTimeoutMs;
  int64_t MaxBodyBytes;
} TCallWebServiceLimits;

typedef int32_t (*TCallWebServiceFxProc)(const char* address, const char* method,
                                          const char* request, const char* fileName);
typedef int32_t (*TCallWebServiceFxExProc)(const char* address, const char* method,
                                            const char* request, const char* fileName,
                                            const TCallWebServiceLimits* limits);
typedef const char* (*TCallWebServiceErrorTextProc)(int32_t code);

CWS_API int32_t CallWebServiceFx(const char* address, const char* method, const char* request,
                                 const char* fileName);
CWS_API int32_t CallWebServiceFxEx(const char* address, const char* method, const char* request,
                                   const char* fileName, const TCallWebServiceLimits* limits);
CWS_API const char* CallWebServiceErrorText(int32_t code);

#ifdef __cplusplus
}
#endif

#endif /* CALLWEBSERVICE_H */
