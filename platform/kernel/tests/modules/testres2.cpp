// A library that loads strings from its own resources and from another module's, for the
// resource tests.
#include "platform/kernel/module_definition.h"
#include "platform/kernel/resource.h"

namespace {

HINSTANCE own_instance;

int LibMain(HINSTANCE instance, WORD, WORD, LPSTR) {
  own_instance = instance;
  return 1;
}

}  // namespace

extern "C" ORV_API int WINAPI LOADOWNSTRING(UINT id, LPSTR buffer, int size) {
  return LoadString(own_instance, id, buffer, size);
}

extern "C" ORV_API int WINAPI LOADSTRINGFROM(HINSTANCE instance, UINT id, LPSTR buffer, int size) {
  return LoadString(instance, id, buffer, size);
}

ORV_LIBRARY(TESTRES2, LibMain, nullptr, ORV_EXPORT(1, "LOADOWNSTRING", LOADOWNSTRING),
            ORV_EXPORT(2, "LOADSTRINGFROM", LOADSTRINGFROM));
