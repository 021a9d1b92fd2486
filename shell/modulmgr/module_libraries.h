// The six module libraries the shell starts: their files, init entries and factories
// (common/mediamdl/mdl_factory.h). A library that is not installed is skipped.
#pragma once

#include <array>

namespace orv::shell {

struct ModuleLibrary {
  const char* file;     // "ORVTV.DLL"
  const char* init;     // the entry at ordinal 2
  const char* factory;  // the constructor's export
};

// In the order their init entries run.
inline constexpr std::array<ModuleLibrary, 6> kModuleLibraries = {{
    {"ORVTV.DLL", "INITTV_MDLDLL", "CTv::CTv"},
    {"ORVCD.DLL", "INITCD_MDLDLL", "CCd::CCd"},
    {"ORVRADIO.DLL", "INITRA_MDLDLL", "CRadio::CRadio"},
    {"ORVPHONE.DLL", "INITPHONE_MDLDLL", "CPhone::CPhone"},
    {"ORVINET.DLL", "INITINTERNET_MDLDLL", "CInternet::CInternet"},
    {"ORVVTEXT.DLL", "INITVT_MDLDLL", "Cvt::Cvt"},
}};

inline constexpr int kTvLibrary = 0;
inline constexpr int kCdLibrary = 1;
inline constexpr int kRadioLibrary = 2;
inline constexpr int kPhoneLibrary = 3;
inline constexpr int kInternetLibrary = 4;
inline constexpr int kTeletextLibrary = 5;

}  // namespace orv::shell
