// A host built against the installed SDK alone: it loads the plug-in by name
// (found through the program's run path, the installed library folder), asks
// it for its controller and reports what it got.
#include <dlfcn.h>

#include <cstdio>
#include <memory>

#include "kulr31/DLLBaseCtrller.h"

int main() {
  void* plugin = dlopen("Kulr31C.so", RTLD_NOW | RTLD_LOCAL);
  if (plugin == nullptr) {
    std::fprintf(stderr, "cannot load Kulr31C.so: %s\n", dlerror());
    return 1;
  }
  auto getController = reinterpret_cast<TGetControllerProc>(dlsym(plugin, "GetController"));
  if (getController == nullptr) {
    std::fprintf(stderr, "Kulr31C.so exports no GetController\n");
    return 1;
  }
  std::unique_ptr<TDLLBaseController> controller(getController());
  if (!controller) {
    std::fprintf(stderr, "GetController returned no controller\n");
    return 1;
  }
  std::printf("controller %s, form freed: %s\n", controller->ClassName().c_str(),
              controller->IsFormFreed() ? "yes" : "no");
  return 0;
}
