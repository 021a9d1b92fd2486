// Address translation: the locations TELEPHON.INI holds and canonical numbers turned into what
// the current location dials.
#include <cstdlib>

#include "platform/tapi/canonical.h"
#include "platform/tapi/location.h"
#include "platform/tapi/registry.h"
#include "platform/tapi/tapi.h"
#include "platform/tapi/var_record.h"

namespace {

// Error codes have the top bit set, so as LONG they are negative and cannot be taken for 0 or a
// request id.
LONG Err(DWORD code) { return static_cast<LONG>(code); }

// The current location's rules; a home without a location dials as country 0 with no prefixes.
orv::tapi::DialingRules CurrentRules(DWORD& location_id, std::string& name) {
  orv::tapi::DialingRules rules;
  orv::tapi::LocationLine location;
  location_id = 0;
  // Any outcome but a full parse leaves id 0, the default rules and name untouched, which is empty
  // for both callers.
  if (orv::tapi::ReadCurrentLocation(location) != orv::tapi::LocationRead::kParsed) return rules;
  // strtoul answers 0 for a field without digits, so a damaged id reads like no location.
  location_id = static_cast<DWORD>(std::strtoul(location.Field(1).c_str(), nullptr, 10));
  name = location.Field(2);
  rules.outside_local = location.Field(3);
  rules.outside_long = location.Field(4);
  rules.area = location.Field(5);
  rules.country = static_cast<DWORD>(std::strtoul(location.Field(6).c_str(), nullptr, 10));
  return rules;
}

}  // namespace

using namespace orv::tapi;

LONG WINAPI lineGetTranslateCaps(HLINEAPP hLineApp, DWORD dwAPIVersion, LINETRANSLATECAPS* lpTranslateCaps) {
  // A zero handle is accepted here, while lineTranslateAddress requires a live application.
  if (hLineApp != 0 && FindApp(hLineApp, false) == nullptr) return Err(LINEERR_INVALAPPHANDLE);
  if (dwAPIVersion < TAPI_VERSION_1_0 || dwAPIVersion > TAPI_VERSION_1_4) return Err(LINEERR_INCOMPATIBLEAPIVERSION);
  if (lpTranslateCaps == nullptr) return Err(LINEERR_INVALPOINTER);
  // Must come before VarRecord, whose constructor clears the whole fixed part and would write past
  // a smaller buffer.
  if (lpTranslateCaps->dwTotalSize < sizeof(LINETRANSLATECAPS)) return Err(LINEERR_STRUCTURETOOSMALL);
  DWORD id = 0;
  std::string name;
  const DialingRules rules = CurrentRules(id, name);
  VarRecord<LINETRANSLATECAPS> caps(lpTranslateCaps);
  caps->dwCurrentLocationID = id;
  caps->dwNumLocations = 1;
  // The entry first, then its strings; the entry's offsets are known before it is copied.
  LINELOCATIONENTRY entry{};
  entry.dwPermanentLocationID = id;
  entry.dwCountryCode = rules.country;
  // Nothing is appended yet, so this is the end of the fixed part, where the entry will go.
  const DWORD entry_at = caps->dwNeededSize;
  // Sizes include the terminating zero: "Office" takes 7 bytes, so the city code starts 7 bytes
  // after the name.
  const auto name_size = static_cast<DWORD>(name.size() + 1);
  entry.dwLocationNameSize = name_size;
  entry.dwLocationNameOffset = entry_at + sizeof entry;
  entry.dwCityCodeSize = static_cast<DWORD>(rules.area.size() + 1);
  entry.dwCityCodeOffset = entry.dwLocationNameOffset + name_size;
  // All three pieces are appended even if this one does not fit, so that dwNeededSize covers the
  // full list. The order must match the offsets computed above.
  const DWORD placed = caps.AppendBytes(&entry, sizeof entry);
  caps.AppendBytes(name.c_str(), name_size);
  caps.AppendBytes(rules.area.c_str(), entry.dwCityCodeSize);
  // All or nothing: an entry that fits without its strings would hold offsets to bytes never
  // written. The list then stays empty and the used size goes back to the fixed part. An offset of
  // 0 can mean failure because the fixed part lies there.
  if (placed != 0 && caps->dwNeededSize <= caps->dwTotalSize) {
    caps->dwLocationListOffset = placed;
    caps->dwLocationListSize = caps->dwNeededSize - placed;
  } else {
    caps->dwUsedSize = sizeof(LINETRANSLATECAPS);
  }
  return 0;
}

LONG WINAPI lineTranslateAddress(HLINEAPP hLineApp, DWORD dwDeviceID, DWORD dwAPIVersion, LPCSTR lpszAddressIn,
                                 DWORD, DWORD, LINETRANSLATEOUTPUT* lpTranslateOutput) {
  if (FindApp(hLineApp, false) == nullptr) return Err(LINEERR_INVALAPPHANDLE);
  if (dwDeviceID >= TheRegistry().lines.size()) return Err(LINEERR_BADDEVICEID);
  if (dwAPIVersion < TAPI_VERSION_1_0 || dwAPIVersion > TAPI_VERSION_1_4) return Err(LINEERR_INCOMPATIBLEAPIVERSION);
  if (lpszAddressIn == nullptr || lpTranslateOutput == nullptr) return Err(LINEERR_INVALPOINTER);
  if (lpTranslateOutput->dwTotalSize < sizeof(LINETRANSLATEOUTPUT)) return Err(LINEERR_STRUCTURETOOSMALL);
  DWORD id = 0;
  std::string name;
  const DialingRules rules = CurrentRules(id, name);
  CanonicalAddress address;
  // The defaults for text that does not parse as canonical: it is dialled as given, and the
  // destination is the home country.
  std::string dialable = lpszAddressIn;
  DWORD destination = rules.country;
  if (ParseCanonicalAddress(lpszAddressIn, address)) {
    dialable = DialableNumber(address, rules);
    destination = address.country;
  }
  VarRecord<LINETRANSLATEOUTPUT> output(lpTranslateOutput);
  output->dwCurrentCountry = rules.country;
  output->dwDestCountry = destination;
  // A string that does not fit leaves its size and offset 0 and only raises dwNeededSize; the call
  // still answers 0, so callers must compare the sizes.
  output.Append(dialable, &LINETRANSLATEOUTPUT::dwDialableStringSize, &LINETRANSLATEOUTPUT::dwDialableStringOffset);
  output.Append(lpszAddressIn, &LINETRANSLATEOUTPUT::dwDisplayableStringSize,
                &LINETRANSLATEOUTPUT::dwDisplayableStringOffset);
  return 0;
}
