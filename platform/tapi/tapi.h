// Telephony (TAPI 1.x): the line and phone calls an application makes, the records they fill and
// the numbers of their messages, states and errors.
//
// Callbacks run on the task that initialised the application handle, while that task dispatches
// messages (its own loop or any nested one): each application handle has a hidden window whose
// queue carries the messages. A callback may shut its handle down and initialise again; messages
// that were queued for a handle that died meanwhile are dropped. Asynchronous requests answer a
// positive request id at once and a LINE_REPLY (PHONE_REPLY) with the result later.
//
// Records are TAPI's variable-size records: the caller sets dwTotalSize; the call answers
// dwNeededSize and fills what fits (strings at offsets from the record's start).
#pragma once

#include "platform/kernel/wintypes.h"

using HLINEAPP = DWORD;
using HLINE = DWORD;
using HCALL = DWORD;
using HPHONEAPP = DWORD;
using HPHONE = DWORD;

using LINECALLBACK = void(CALLBACK*)(DWORD hDevice, DWORD dwMessage, DWORD dwInstance, DWORD dwParam1,
                                     DWORD dwParam2, DWORD dwParam3);
using PHONECALLBACK = LINECALLBACK;

// The phone functions take the same record under their own alias, so a change here alters both
// sides.
struct LINEEXTENSIONID {
  DWORD dwExtensionID0;
  DWORD dwExtensionID1;
  DWORD dwExtensionID2;
  DWORD dwExtensionID3;
};
using PHONEEXTENSIONID = LINEEXTENSIONID;

// The total, needed and used sizes lead this record as they do the other variable-size ones. The
// fixed part is 16 DWORDs, 64 bytes, so text stored directly behind it starts at offset 64.
struct LINEDEVCAPS {
  DWORD dwTotalSize;
  DWORD dwNeededSize;
  DWORD dwUsedSize;
  // Each string is described by a size and an offset; the offset counts bytes from the start of
  // the record, not from this field.
  DWORD dwProviderInfoSize;
  DWORD dwProviderInfoOffset;
  DWORD dwSwitchInfoSize;
  DWORD dwSwitchInfoOffset;
  DWORD dwPermanentLineID;
  DWORD dwLineNameSize;
  DWORD dwLineNameOffset;
  DWORD dwStringFormat;
  DWORD dwAddressModes;
  DWORD dwNumAddresses;
  DWORD dwBearerModes;
  DWORD dwMaxRate;
  DWORD dwMediaModes;
};

// An element of the location list in LINETRANSLATECAPS, with no size header of its own. At seven
// DWORDs an entry takes 28 bytes, so two in a row take 56.
struct LINELOCATIONENTRY {
  DWORD dwPermanentLocationID;
  DWORD dwLocationNameSize;
  DWORD dwLocationNameOffset;
  DWORD dwCountryCode;
  DWORD dwCityCodeSize;
  DWORD dwCityCodeOffset;
  DWORD dwPreferredCardID;
};

// The locations and cards are arrays behind the fixed part, each reached through its count, size
// and offset. The needed size therefore grows with the number of entries and their text.
struct LINETRANSLATECAPS {
  DWORD dwTotalSize;
  DWORD dwNeededSize;
  DWORD dwUsedSize;
  DWORD dwNumLocations;
  DWORD dwLocationListSize;
  DWORD dwLocationListOffset;
  DWORD dwCurrentLocationID;
  DWORD dwNumCards;
  DWORD dwCardListSize;
  DWORD dwCardListOffset;
  DWORD dwCurrentPreferredCardID;
};
// Eleven fields of four bytes. Applications read this layout directly, so a field added or a DWORD
// of another width has to stop the build.
static_assert(sizeof(LINETRANSLATECAPS) == 44);

// Carries the translated number twice: the dialable form, which is the kind LineProvider::MakeCall
// takes, and a displayable one for the user. Each has its own size and offset, and the fixed part
// is 40 bytes.
struct LINETRANSLATEOUTPUT {
  DWORD dwTotalSize;
  DWORD dwNeededSize;
  DWORD dwUsedSize;
  DWORD dwDialableStringSize;
  DWORD dwDialableStringOffset;
  DWORD dwDisplayableStringSize;
  DWORD dwDisplayableStringOffset;
  DWORD dwCurrentCountry;
  DWORD dwDestCountry;
  DWORD dwTranslateResults;
};

// The phone counterpart of LINEDEVCAPS, with a fixed part of 13 DWORDs, 52 bytes. The last two
// fields are bit masks, of PHONESTATE_ and PHONEHOOKSWITCHDEV_ values.
struct PHONECAPS {
  DWORD dwTotalSize;
  DWORD dwNeededSize;
  DWORD dwUsedSize;
  DWORD dwProviderInfoSize;
  DWORD dwProviderInfoOffset;
  DWORD dwPhoneInfoSize;
  DWORD dwPhoneInfoOffset;
  DWORD dwPermanentPhoneID;
  DWORD dwPhoneNameSize;
  DWORD dwPhoneNameOffset;
  DWORD dwStringFormat;
  DWORD dwPhoneStates;
  DWORD dwHookSwitchDevs;
};

// Handset, speaker and headset each have a hook switch mode, a volume and a gain. The registry's
// PhoneEntry keeps a mode for all three but a volume only for the speaker and the handset.
struct PHONESTATUS {
  DWORD dwTotalSize;
  DWORD dwNeededSize;
  DWORD dwUsedSize;
  DWORD dwStatusFlags;
  DWORD dwNumOwners;
  DWORD dwNumMonitors;
  DWORD dwRingMode;
  DWORD dwRingVolume;
  DWORD dwHandsetHookSwitchMode;
  DWORD dwHandsetVolume;
  DWORD dwHandsetGain;
  DWORD dwSpeakerHookSwitchMode;
  DWORD dwSpeakerVolume;
  DWORD dwSpeakerGain;
  DWORD dwHeadsetHookSwitchMode;
  DWORD dwHeadsetVolume;
  DWORD dwHeadsetGain;
};

// Messages.
enum : DWORD {
  // Line and phone messages share one numbering without overlap, which lets both kinds of
  // application use the same callback type and the same queue.
  LINE_CALLSTATE = 2,
  LINE_CLOSE = 3,
  LINE_LINEDEVSTATE = 8,
  // A reply names no device: its handle is 0, the first parameter is the request id and the second
  // the result.
  LINE_REPLY = 12,
  PHONE_CLOSE = 15,
  PHONE_REPLY = 17,
  PHONE_STATE = 18,
};

// One bit for each state. A ProviderCall starts with state 0, which is none of these, until its
// provider reports the first one.
enum : DWORD {
  LINECALLSTATE_IDLE = 0x1,
  LINECALLSTATE_OFFERING = 0x2,
  LINECALLSTATE_ACCEPTED = 0x4,
  LINECALLSTATE_DIALTONE = 0x8,
  LINECALLSTATE_DIALING = 0x10,
  LINECALLSTATE_RINGBACK = 0x20,
  LINECALLSTATE_BUSY = 0x40,
  LINECALLSTATE_SPECIALINFO = 0x80,
  LINECALLSTATE_CONNECTED = 0x100,
  LINECALLSTATE_PROCEEDING = 0x200,
  LINECALLSTATE_ONHOLD = 0x400,
  LINECALLSTATE_CONFERENCED = 0x800,
  LINECALLSTATE_ONHOLDPENDCONF = 0x1000,
  LINECALLSTATE_ONHOLDPENDTRANSFER = 0x2000,
  LINECALLSTATE_DISCONNECTED = 0x4000,
  LINECALLSTATE_UNKNOWN = 0x8000,
};

// Bits that may be combined in one report. ReportLineDevState masks them with what each open asked
// for and leaves out opens for which nothing remains.
enum : DWORD {
  LINEDEVSTATE_OTHER = 0x1,
  LINEDEVSTATE_RINGING = 0x2,
  LINEDEVSTATE_CONNECTED = 0x4,
  LINEDEVSTATE_DISCONNECTED = 0x8,
  LINEDEVSTATE_OUTOFSERVICE = 0x40,
  LINEDEVSTATE_CLOSE = 0x400,
  // Passed on even to an open whose mask lacks it.
  LINEDEVSTATE_REINIT = 0x40000,
};

// These are bits, and an open may hold several. NewIncomingCall tests the owner bit first, then
// the monitor bit; NONE alone yields no call handle.
enum : DWORD {
  LINECALLPRIVILEGE_NONE = 0x1,
  LINECALLPRIVILEGE_MONITOR = 0x2,
  LINECALLPRIVILEGE_OWNER = 0x4,
};

// Bits as well, so a line can offer several modes at once. A LineDevice that sets nothing offers
// interactive voice only.
enum : DWORD {
  LINEMEDIAMODE_UNKNOWN = 0x2,
  LINEMEDIAMODE_INTERACTIVEVOICE = 0x4,
  LINEMEDIAMODE_AUTOMATEDVOICE = 0x8,
  LINEMEDIAMODE_DATAMODEM = 0x10,
};

// Sent with LINECALLSTATE_DISCONNECTED as the second parameter of LINE_CALLSTATE, which
// ReportCallState fills from its mode argument.
enum : DWORD { LINEDISCONNECTMODE_NORMAL = 0x1, LINEDISCONNECTMODE_BUSY = 0x4, LINEDISCONNECTMODE_NOANSWER = 0x8 };

// Not interchangeable with the LINECALLPRIVILEGE_ values, although the compiler accepts either as
// a DWORD: 0x2 is the owner here but the monitor there.
enum : DWORD {
  PHONEPRIVILEGE_MONITOR = 0x1,
  PHONEPRIVILEGE_OWNER = 0x2,
};

// Bits, so one call can name several devices: handset and speaker together are 0x3, the default of
// PhoneDevice.
enum : DWORD {
  PHONEHOOKSWITCHDEV_HANDSET = 0x1,
  PHONEHOOKSWITCHDEV_SPEAKER = 0x2,
  PHONEHOOKSWITCHDEV_HEADSET = 0x4,
};

// On hook is 1, not 0, and PhoneEntry starts all three devices there. Microphone with speaker is a
// value of its own, 0x8, and not the combination 0x2 | 0x4.
enum : DWORD {
  PHONEHOOKSWITCHMODE_ONHOOK = 0x1,
  PHONEHOOKSWITCHMODE_MIC = 0x2,
  PHONEHOOKSWITCHMODE_SPEAKER = 0x4,
  PHONEHOOKSWITCHMODE_MICSPEAKER = 0x8,
};

// Each of the three devices has its own bits for hook switch, volume and gain. NotifyPhoneState
// masks a report with the open's wishes: 0x600 against 0x200 delivers 0x200. REINIT passes
// whatever the mask.
enum : DWORD {
  PHONESTATE_OTHER = 0x1,
  PHONESTATE_CONNECTED = 0x2,
  PHONESTATE_DISCONNECTED = 0x4,
  PHONESTATE_HANDSETHOOKSWITCH = 0x200,
  PHONESTATE_HANDSETVOLUME = 0x400,
  PHONESTATE_HANDSETGAIN = 0x800,
  PHONESTATE_SPEAKERHOOKSWITCH = 0x1000,
  PHONESTATE_SPEAKERVOLUME = 0x2000,
  PHONESTATE_SPEAKERGAIN = 0x4000,
  PHONESTATE_HEADSETHOOKSWITCH = 0x8000,
  PHONESTATE_HEADSETVOLUME = 0x10000,
  PHONESTATE_HEADSETGAIN = 0x20000,
  PHONESTATE_REINIT = 0x200000,
};

// The line device mask covers every LINEDEVSTATE_ value above, REINIT at 0x40000 included.
enum : DWORD { LINEADDRESSSTATE_ALL = 0x1FF, LINEDEVSTATE_ALL = 0xFFFFF };

// Errors (as LONG results they are negative).
enum : DWORD {
  // The high bit makes these negative as a LONG, so the sign of a result tells an error from a
  // positive request id, and 0 is left for plain success.
  LINEERR_ALLOCATED = 0x80000001,
  LINEERR_BADDEVICEID = 0x80000002,
  LINEERR_INCOMPATIBLEAPIVERSION = 0x8000000C,
  LINEERR_INVALADDRESS = 0x80000010,
  LINEERR_INVALAPPHANDLE = 0x80000014,
  LINEERR_INVALAPPNAME = 0x80000015,
  LINEERR_INVALCALLHANDLE = 0x80000018,
  LINEERR_INVALCALLPRIVILEGE = 0x8000001A,
  LINEERR_INVALCALLSTATE = 0x8000001C,
  LINEERR_INVALLINEHANDLE = 0x8000002B,
  LINEERR_INVALMEDIAMODE = 0x8000002F,
  LINEERR_INVALPARAM = 0x80000032,
  LINEERR_INVALPOINTER = 0x80000035,
  LINEERR_INVALPRIVSELECT = 0x80000036,
  LINEERR_NODEVICE = 0x80000042,
  LINEERR_NODRIVER = 0x80000043,
  LINEERR_NOMEM = 0x80000044,
  LINEERR_NOTOWNER = 0x80000046,
  LINEERR_OPERATIONFAILED = 0x80000048,
  LINEERR_OPERATIONUNAVAIL = 0x80000049,
  LINEERR_RESOURCEUNAVAIL = 0x8000004B,
  LINEERR_STRUCTURETOOSMALL = 0x8000004D,
  LINEERR_UNINITIALIZED = 0x80000050,
  LINEERR_LAST = 0x80000056,

  // The phone errors are numbered separately, and equal low digits need not mean the same error:
  // an incompatible version ends in 0C for lines and in 03 here. Shared code has to be told which
  // family to answer with, as NegotiateVersion is.
  PHONEERR_BADDEVICEID = 0x90000002,
  PHONEERR_INCOMPATIBLEAPIVERSION = 0x90000003,
  PHONEERR_INUSE = 0x90000006,
  PHONEERR_INVALAPPHANDLE = 0x90000007,
  PHONEERR_INVALAPPNAME = 0x90000008,
  PHONEERR_INVALHOOKSWITCHDEV = 0x9000000F,
  PHONEERR_INVALHOOKSWITCHMODE = 0x90000010,
  PHONEERR_INVALPARAM = 0x90000012,
  PHONEERR_INVALPHONEHANDLE = 0x90000013,
  PHONEERR_INVALPOINTER = 0x90000015,
  PHONEERR_INVALPRIVILEGE = 0x90000016,
  PHONEERR_NODEVICE = 0x90000018,
  PHONEERR_NOMEM = 0x9000001A,
  PHONEERR_NOTOWNER = 0x9000001B,
  PHONEERR_OPERATIONFAILED = 0x9000001C,
  PHONEERR_OPERATIONUNAVAIL = 0x9000001D,
  PHONEERR_RESOURCEUNAVAIL = 0x9000001F,
  PHONEERR_STRUCTURETOOSMALL = 0x90000021,
  PHONEERR_UNINITIALIZED = 0x90000022,
  PHONEERR_LAST = 0x90000023,
};

// The API versions this layer speaks.
inline constexpr DWORD TAPI_VERSION_1_0 = 0x00010003;
// The major version is in the high word and the minor in the low one, so versions can be compared
// as plain numbers.
inline constexpr DWORD TAPI_VERSION_1_4 = 0x00010004;

// ---- line
ORV_API LONG WINAPI lineInitialize(HLINEAPP* lphLineApp, HINSTANCE hInstance, LINECALLBACK lpfnCallback,
                                   LPCSTR lpszAppName, DWORD* lpdwNumDevs);
// The caller offers a range from low to high, and the version agreed on comes back through
// lpdwAPIVersion to be passed to later calls.
ORV_API LONG WINAPI lineNegotiateAPIVersion(HLINEAPP hLineApp, DWORD dwDeviceID, DWORD dwAPILowVersion,
                                            DWORD dwAPIHighVersion, DWORD* lpdwAPIVersion,
                                            LINEEXTENSIONID* lpExtensionID);
// When the record is too small, the caller can allocate dwNeededSize bytes and ask again.
ORV_API LONG WINAPI lineGetDevCaps(HLINEAPP hLineApp, DWORD dwDeviceID, DWORD dwAPIVersion, DWORD dwExtVersion,
                                   LINEDEVCAPS* lpLineDevCaps);
// dwCallbackInstance comes back as dwInstance with the messages about this line. dwPrivileges
// decides what handle, if any, an incoming call gives this open.
ORV_API LONG WINAPI lineOpen(HLINEAPP hLineApp, DWORD dwDeviceID, HLINE* lphLine, DWORD dwAPIVersion,
                             DWORD dwExtVersion, DWORD dwCallbackInstance, DWORD dwPrivileges, DWORD dwMediaModes,
                             const void* lpCallParams);
// dwLineStates is the filter ReportLineDevState applies; with a mask of 0 only REINIT gets
// through.
ORV_API LONG WINAPI lineSetStatusMessages(HLINE hLine, DWORD dwLineStates, DWORD dwAddressStates);
ORV_API LONG WINAPI lineGetTranslateCaps(HLINEAPP hLineApp, DWORD dwAPIVersion, LINETRANSLATECAPS* lpTranslateCaps);
ORV_API LONG WINAPI lineTranslateAddress(HLINEAPP hLineApp, DWORD dwDeviceID, DWORD dwAPIVersion,
                                         LPCSTR lpszAddressIn, DWORD dwCard, DWORD dwTranslateOptions,
                                         LINETRANSLATEOUTPUT* lpTranslateOutput);
// A positive result says only that the request was started. Its outcome comes as LINE_REPLY, while
// the progress of the call arrives separately as LINE_CALLSTATE messages.
ORV_API LONG WINAPI lineMakeCall(HLINE hLine, HCALL* lphCall, LPCSTR lpszDestAddress, DWORD dwCountryCode,
                                 const void* lpCallParams);
ORV_API LONG WINAPI lineAnswer(HCALL hCall, LPCSTR lpsUserUserInfo, DWORD dwSize);
// Two messages may follow, in whatever order the provider reports them: the reply to the request
// and the idle state of the call.
ORV_API LONG WINAPI lineDrop(HCALL hCall, LPCSTR lpsUserUserInfo, DWORD dwSize);
ORV_API LONG WINAPI lineClose(HLINE hLine);
// Requests still outstanding get no reply afterwards.
ORV_API LONG WINAPI lineShutdown(HLINEAPP hLineApp);

// ---- phone
ORV_API LONG WINAPI phoneInitialize(HPHONEAPP* lphPhoneApp, HINSTANCE hInstance, PHONECALLBACK lpfnCallback,
                                    LPCSTR lpszAppName, DWORD* lpdwNumDevs);
ORV_API LONG WINAPI phoneNegotiateAPIVersion(HPHONEAPP hPhoneApp, DWORD dwDeviceID, DWORD dwAPILowVersion,
                                             DWORD dwAPIHighVersion, DWORD* lpdwAPIVersion,
                                             PHONEEXTENSIONID* lpExtensionID);
// Takes a PHONEPRIVILEGE_ value, not one of the line's call privileges.
ORV_API LONG WINAPI phoneOpen(HPHONEAPP hPhoneApp, DWORD dwDeviceID, HPHONE* lphPhone, DWORD dwAPIVersion,
                              DWORD dwExtVersion, DWORD dwCallbackInstance, DWORD dwPrivilege);
ORV_API LONG WINAPI phoneGetHookSwitch(HPHONE hPhone, DWORD* lpdwHookSwitchDevs);
// dwPhoneStates is the mask NotifyPhoneState applies to this open.
ORV_API LONG WINAPI phoneSetStatusMessages(HPHONE hPhone, DWORD dwPhoneStates, DWORD dwButtonModes,
                                           DWORD dwButtonStates);
ORV_API LONG WINAPI phoneGetStatus(HPHONE hPhone, PHONESTATUS* lpPhoneStatus);
ORV_API LONG WINAPI phoneGetDevCaps(HPHONEAPP hPhoneApp, DWORD dwDeviceID, DWORD dwAPIVersion, DWORD dwExtVersion,
                                    PHONECAPS* lpPhoneCaps);
// The devices are a mask, but the mode is a single value that applies to all of them.
ORV_API LONG WINAPI phoneSetHookSwitch(HPHONE hPhone, DWORD dwHookSwitchDevs, DWORD dwHookSwitchMode);
// Volumes run from 0 to 0xFFFF; PhoneEntry starts at 0x8000, the middle.
ORV_API LONG WINAPI phoneSetVolume(HPHONE hPhone, DWORD dwHookSwitchDev, DWORD dwVolume);
ORV_API LONG WINAPI phoneGetVolume(HPHONE hPhone, DWORD dwHookSwitchDev, DWORD* lpdwVolume);
ORV_API LONG WINAPI phoneClose(HPHONE hPhone);
ORV_API LONG WINAPI phoneShutdown(HPHONEAPP hPhoneApp);
