// MEIOWAPI.DLL: the DSP card's connection interface.
#include "outside/dsp/dsp_card.h"
#include "platform/kernel/module_definition.h"

namespace dsp = orv::outside::dsp;

extern "C" {
// These wrappers pass arguments and results through unchanged; state, checks and logging are in
// dsp_card.cpp. The parameter is called card because dsp would hide the namespace alias used in
// the body.
DWORD DspMeioOpen(DWORD card, DWORD* meio) { return dsp::Open(card, meio); }
DWORD DspMeioClose(DWORD meio) { return dsp::Close(meio); }
DWORD DspMeioConnect(DWORD meio, DWORD* connection, DWORD port, DWORD target, DWORD mode) {
  return dsp::Connect(meio, connection, port, target, mode);
}
DWORD DspMeioDisconnect(DWORD meio, DWORD connection) { return dsp::Disconnect(meio, connection); }
DWORD DspMeioQueryConnection(DWORD meio, DWORD connection, DWORD code, DWORD* state) {
  return dsp::Query(meio, connection, code, state);
}
}

// The ordinals must agree with those noted in dsp_api.h; 6 is left unassigned.
ORV_LIBRARY(MEIOWAPI, nullptr, nullptr,
            ORV_EXPORT(2, "DspMeioOpen", &DspMeioOpen),
            ORV_EXPORT(3, "DspMeioClose", &DspMeioClose),
            ORV_EXPORT(4, "DspMeioConnect", &DspMeioConnect),
            ORV_EXPORT(5, "DspMeioDisconnect", &DspMeioDisconnect),
            ORV_EXPORT(7, "DspMeioQueryConnection", &DspMeioQueryConnection));
