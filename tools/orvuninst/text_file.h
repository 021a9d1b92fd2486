// Line-by-line rewriting of text files on DOS paths: whole lines of any length with their own
// ending, the de-installer's temporary file beside the file, and the replace at the end that
// keeps the original whenever anything failed.
#pragma once

#include <string>

#include "platform/kernel/dos_stream.h"

namespace orv::uninst {

// The next line whole, with its ending; false at the end of the file.
bool ReadLine(DOSFILE* file, std::string& line);
// The line without its "\n" or "\r\n".
std::string WithoutEnding(const std::string& line);
// The ending the file's lines use: the first line's, else "\r\n".
std::string EndingOfFile(const std::string& first_line);

// "vexa####.###" in the directory of `file` (the current directory when it has no backslash).
std::string TempFileBeside(const std::string& file);

// Closes both streams and puts the temporary file in place of `target`; when writing it or the
// replace failed, deletes it and leaves `target` as it was. 0 on success, -2 on failure.
int FinishRewrite(DOSFILE* source, DOSFILE* temp, const std::string& temp_path, const std::string& target);

}  // namespace orv::uninst
