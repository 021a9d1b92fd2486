// SOMNOLA.INI contents through the text loader: any file must leave every key with a bounded,
// terminated text.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "platform/kernel/ini_text.h"
#include "scrsave/saver_texts.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const orv::ini::IniText ini(std::string_view(reinterpret_cast<const char*>(data), size));
  SaverTexts texts;
  texts.Load([&ini](LPCSTR section, LPCSTR key, LPCSTR def, LPSTR out, int out_size) {
    return orv::ini::GetString(ini, section, key, def, out, out_size);
  });
  std::size_t total = 0;
  for (const char* key : kSaverTextKeys) total += std::strlen(texts.SaverText(key));
  return total > static_cast<std::size_t>(kTextBlockSize) ? 1 : 0;
}
