// MWAVE.DLL: the DSP card's manager.
#include <cstring>

#include "outside/dsp/dsp_card.h"
#include "platform/kernel/module_definition.h"

namespace dsp = orv::outside::dsp;

extern "C" {
// Callers ask twice: with a null buffer to learn the size, 43, then with a buffer. A larger *size
// is accepted, but only 43 bytes are written and *size is left as it was.
DWORD DspQueryManagerInfo(DWORD* size, void* info) {
  dsp::Log("manager information");
  if (size == nullptr) return DSP_ERROR_PARAM;
  if (info == nullptr) {
    *size = sizeof(DSP_MANAGER_INFO);
    return 0;
  }
  if (*size < sizeof(DSP_MANAGER_INFO)) return DSP_ERROR_PARAM;
  DSP_MANAGER_INFO filled = dsp::ManagerInfo();
  std::memcpy(info, &filled, sizeof filled);
  return 0;
}

// Checks the handle only; no card state changes besides the log.
DWORD DspInit(DWORD card) {
  dsp::Log("init");
  return card == dsp::kDspHandle ? 0 : DSP_ERROR_HANDLE;
}
}

ORV_LIBRARY(MWAVE, nullptr, nullptr,
            ORV_EXPORT(17, "DspInit", &DspInit),
            ORV_EXPORT(30, "DspQueryManagerInfo", &DspQueryManagerInfo));
