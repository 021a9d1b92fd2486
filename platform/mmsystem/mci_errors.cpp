// mciGetErrorString: the texts MCI gives for its own error codes.
#include <algorithm>
#include <cstring>

#include "platform/mmsystem/mci.h"

namespace {

// One row of the table that pairs an error code with its English sentence. Rows are plain
// constants, so the table is built at compile time and lookups from several threads need no lock.
struct ErrorText {
  // The full code with MCIERR_BASE already added, as mciSendCommand returns it:
  // MCIERR_INVALID_DEVICE_ID is stored as 256 + 1 = 257, not as 1. It is the search key, so a code
  // that appeared twice would yield the text of its first row.
  DWORD code;
  // Points to a string literal, which lives as long as the program, so nothing owns or frees it.
  // It must not be null, because the lookup passes it straight to strlen.
  const char* text;
};

// Rows follow the ascending order of the constants in mci.h, but the search is linear and doesn't
// depend on that order. Code 0 has a row too, so success yields a sentence and TRUE rather than a
// failed lookup. The numbering has gaps, for instance nothing between MCIERR_BASE + 56 and + 64,
// so a row's position can't be computed from its code. A new MCIERR_ constant needs a row here, or
// its lookup answers FALSE.
constexpr ErrorText kErrorTexts[] = {
    {0, "The specified command was carried out."},
    {MCIERR_INVALID_DEVICE_ID, "Invalid MCI device ID. Use the ID returned when opening the MCI device."},
    {MCIERR_UNRECOGNIZED_KEYWORD, "The driver cannot recognize the specified command parameter."},
    {MCIERR_UNRECOGNIZED_COMMAND, "The driver cannot recognize the specified command."},
    {MCIERR_HARDWARE,
     "There is a problem with your media device. Make sure it is working correctly or contact the device "
     "manufacturer."},
    {MCIERR_INVALID_DEVICE_NAME, "The specified device is not open or is not recognized by MCI."},
    {MCIERR_OUT_OF_MEMORY,
     "Not enough memory available for this task. Quit one or more applications to increase available memory, "
     "and then try again."},
    {MCIERR_DEVICE_OPEN, "The device name is already being used as an alias by this application. Use a unique alias."},
    {MCIERR_CANNOT_LOAD_DRIVER, "There is an undetectable problem in loading the specified device driver."},
    {MCIERR_MISSING_COMMAND_STRING, "No command was specified."},
    {MCIERR_PARAM_OVERFLOW,
     "The output string was too large to fit in the return buffer. Increase the size of the buffer."},
    {MCIERR_MISSING_STRING_ARGUMENT, "The specified command requires a character-string parameter. Please provide one."},
    {MCIERR_BAD_INTEGER, "The specified integer is invalid for this command."},
    {MCIERR_PARSER_INTERNAL,
     "The device driver returned an invalid return type. Check with the device manufacturer about obtaining a new "
     "driver."},
    {MCIERR_DRIVER_INTERNAL,
     "There is a problem with the device driver. Check with the device manufacturer about obtaining a new driver."},
    {MCIERR_MISSING_PARAMETER, "The specified command requires a parameter. Please supply one."},
    {MCIERR_UNSUPPORTED_FUNCTION, "The MCI device you are using does not support the specified command."},
    {MCIERR_FILE_NOT_FOUND, "Cannot find the specified file. Make sure the path and filename are correct."},
    {MCIERR_DEVICE_NOT_READY, "The device driver is not ready."},
    {MCIERR_INTERNAL, "A problem occurred in initializing MCI. Try restarting Windows."},
    {MCIERR_DRIVER, "There is a problem with the device driver. The driver has closed. Cannot access error."},
    {MCIERR_CANNOT_USE_ALL, "Cannot use 'all' as the device name with the specified command."},
    {MCIERR_MULTIPLE,
     "Errors occurred in more than one device. Specify each command and device separately to determine which "
     "devices caused the error."},
    {MCIERR_EXTENSION_NOT_FOUND, "Cannot determine the device type from the given filename extension."},
    {MCIERR_OUTOFRANGE, "The specified parameter is out of range for the specified command."},
    {MCIERR_FLAGS_NOT_COMPATIBLE, "The specified parameters cannot be used together."},
    {MCIERR_FILE_NOT_SAVED,
     "Cannot save the specified file. Make sure you have enough disk space or are still connected to the network."},
    {MCIERR_DEVICE_TYPE_REQUIRED,
     "Cannot find the specified device. Make sure it is installed or that the device name is spelled correctly."},
    {MCIERR_DEVICE_LOCKED, "The specified device is now being closed. Wait a few seconds, and then try again."},
    {MCIERR_DUPLICATE_ALIAS, "The specified alias is already being used in this application. Use a unique alias."},
    {MCIERR_BAD_CONSTANT, "The specified parameter is invalid for this command."},
    {MCIERR_MUST_USE_SHAREABLE,
     "The device driver is already in use. To share it, use the 'shareable' parameter with each 'open' command."},
    {MCIERR_MISSING_DEVICE_NAME,
     "The specified command requires an alias, file, driver, or device name. Please supply one."},
    {MCIERR_BAD_TIME_FORMAT,
     "The specified value for the time format is invalid. Refer to the MCI documentation for valid formats."},
    {MCIERR_NO_CLOSING_QUOTE,
     "A closing double-quotation mark is missing from the parameter value. Please supply one."},
    {MCIERR_DUPLICATE_FLAGS, "A parameter or value was specified twice. Only specify it once."},
    {MCIERR_INVALID_FILE,
     "The specified file cannot be played on the specified MCI device. The file may be corrupt, or not in the "
     "correct format."},
    {MCIERR_NULL_PARAMETER_BLOCK, "A null parameter block was passed to MCI."},
    {MCIERR_UNNAMED_RESOURCE, "Cannot save an unnamed file. Supply a filename."},
    {MCIERR_NEW_REQUIRES_ALIAS, "You must specify an alias when using the 'new' parameter."},
    {MCIERR_NOTIFY_ON_AUTO_OPEN, "Cannot use the 'notify' flag with auto-opened devices."},
    {MCIERR_NO_ELEMENT_ALLOWED, "Cannot use a filename with the specified device."},
    {MCIERR_NONAPPLICABLE_FUNCTION,
     "Cannot carry out the commands in the order specified. Correct the command sequence, and then try again."},
    {MCIERR_ILLEGAL_FOR_AUTO_OPEN,
     "Cannot carry out the specified command on an auto-opened device. Wait until the device is closed, and then "
     "try again."},
    {MCIERR_FILENAME_REQUIRED,
     "The filename is invalid. Make sure the filename is not longer than 8 characters, followed by a period and an "
     "extension."},
    {MCIERR_EXTRA_CHARACTERS, "Cannot specify extra characters after a string enclosed in quotation marks."},
    {MCIERR_DEVICE_NOT_INSTALLED,
     "The specified device is not installed on the system. Use the Drivers option in Control Panel to install the "
     "device."},
    {MCIERR_GET_CD,
     "Cannot access the specified file or MCI device. Try changing directories or restarting your computer."},
    {MCIERR_SET_CD,
     "Cannot access the specified file or MCI device because the application cannot change directories."},
    {MCIERR_SET_DRIVE, "Cannot access specified file or MCI device because the application cannot change drives."},
    {MCIERR_DEVICE_LENGTH, "Specify a device or driver name that is less than 79 characters."},
    {MCIERR_DEVICE_ORD_LENGTH, "Specify a device or driver name that is less than 69 characters."},
    {MCIERR_NO_INTEGER, "The specified command requires an integer parameter. Please provide one."},
    {MCIERR_WAVE_OUTPUTSINUSE,
     "All wave devices that can play files in the current format are in use. Wait until a wave device is free, "
     "and then try again."},
    {MCIERR_WAVE_SETOUTPUTINUSE,
     "Cannot set the current wave device for play back because it is in use. Wait until the device is free, and "
     "then try again."},
    {MCIERR_WAVE_INPUTSINUSE,
     "All wave devices that can record files in the current format are in use. Wait until a wave device is free, "
     "and then try again."},
    {MCIERR_WAVE_SETINPUTINUSE,
     "Cannot set the current wave device for recording because it is in use. Wait until the device is free, and "
     "then try again."},
    {MCIERR_WAVE_OUTPUTUNSPECIFIED, "Any compatible waveform playback device may be used."},
    {MCIERR_WAVE_INPUTUNSPECIFIED, "Any compatible waveform recording device may be used."},
    {MCIERR_WAVE_OUTPUTSUNSUITABLE,
     "No wave device that can play files in the current format is installed. Use the Drivers option to install "
     "the wave device."},
    {MCIERR_WAVE_SETOUTPUTUNSUITABLE,
     "The device you are trying to play to cannot recognize the current file format."},
    {MCIERR_WAVE_INPUTSUNSUITABLE,
     "No wave device that can record files in the current format is installed. Use the Drivers option to install "
     "the wave device."},
    {MCIERR_WAVE_SETINPUTUNSUITABLE,
     "The device you are trying to record from cannot recognize the current file format."},
    {MCIERR_NO_WINDOW, "There is no display window."},
    {MCIERR_CREATEWINDOW, "Could not create or use window."},
    {MCIERR_FILE_READ,
     "Cannot read the specified file. Make sure the file is still present, or check your disk or network "
     "connection."},
    {MCIERR_FILE_WRITE,
     "Cannot write to the specified file. Make sure you have enough disk space or are still connected to the "
     "network."},
};

}  // namespace

// Finds the row for the code and copies as much of its text as fits. The result tells only whether
// the code is known: a shortened text still returns TRUE, and the caller gets no sign of the cut
// or of the size it would have needed.
BOOL WINAPI mciGetErrorString(DWORD error, LPSTR buffer, UINT length) {
  // With no room for even the NUL, nothing can be written, not even the empty text. This test must
  // also come before the length - 1u below, which for a length of 0 would wrap to a huge count and
  // let the copy run past the buffer.
  if (buffer == nullptr || length == 0) return FALSE;
  // Done before the search, so that an unknown code leaves an empty string instead of whatever the
  // caller's buffer held before.
  buffer[0] = '\0';
  // The whole DWORD is compared, with no masking of the high word: 257 finds the invalid device ID
  // text, while 0x00010101, which has the same low word, finds nothing.
  const auto* found = std::find_if(std::begin(kErrorTexts), std::end(kErrorTexts),
                                   [error](const ErrorText& entry) { return entry.code == error; });
  // Reached for codes in the numbering gaps, such as MCIERR_BASE + 2 = 258, and for a device
  // type's own errors from MCIERR_CUSTOM_DRIVER_BASE = 512 up. The buffer already holds the empty
  // text here.
  if (found == std::end(kErrorTexts)) return FALSE;
  // One byte is kept back for the NUL. MCIERR_NO_WINDOW has a text of 27 characters: a length of
  // 28 or more takes it whole, a length of 10 gives min(27, 9) = 9 and so "There is " with its
  // trailing space, and a length of 1 gives 0.
  const std::size_t count = std::min<std::size_t>(std::strlen(found->text), length - 1u);
  // Copies the characters without the literal's own NUL, since count is at most strlen. The texts
  // are plain ASCII, so a cut at any byte can't split a character.
  std::memcpy(buffer, found->text, count);
  // count is at most length - 1, so this index stays inside the buffer. It is needed even when the
  // whole text fits, because the copy above leaves the terminator out.
  buffer[count] = '\0';
  return TRUE;
}
