// The in-process server that the registry names for the browser's program
// id. It exports only the factory.
#include "BrowserObject.h"

extern "C" __attribute__((visibility("default"))) IDispatch* KulrCreateObject(const char* progId) {
  return CreateBrowserObject(progId);
}
