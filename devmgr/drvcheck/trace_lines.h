// The helpers' trace lines: an entry line per helper call and detail lines with a message, both
// under the library's tag and only while its talk flag is set.
#pragma once

#include <string>

namespace orv::drvcheck {

bool Talking();
// "TAG: FUNCTION: \n"
void TraceEntry(const char* function);
// "\tTAG: FUNCTION: MESSAGE\n"
void TraceDetail(const char* function, const std::string& message);

// printf formatting into a string of any length.
std::string Format(const char* format, ...) __attribute__((format(printf, 1, 2)));

}  // namespace orv::drvcheck
