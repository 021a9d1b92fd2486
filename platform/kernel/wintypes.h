// The Win16 base types, with Win16 widths, and the 16-bit handle types.
#pragma once

#include <compare>
#include <cstddef>
#include <cstdint>
#include <type_traits>

#define ORV_API __attribute__((visibility("default")))

using BYTE = std::uint8_t;
using WORD = std::uint16_t;
using DWORD = std::uint32_t;
using UINT = std::uint16_t;
using INT = int;
using LONG = std::int32_t;
using BOOL = std::int16_t;
using CHAR = char;
using WPARAM = std::uint16_t;
// Far pointers travel in LPARAM and LRESULT, so they are pointer-sized; their low 32 bits keep
// every numeric meaning.
using LPARAM = std::intptr_t;
using LRESULT = std::intptr_t;
using DWORD_PTR = std::uintptr_t;
using ATOM = WORD;

using LPSTR = char*;
using LPCSTR = const char*;
using LPVOID = void*;
using LPCVOID = const void*;
using LPBYTE = BYTE*;
using LPWORD = WORD*;
using LPDWORD = DWORD*;
using LPLONG = LONG*;
using LPINT = int*;
using LPBOOL = BOOL*;

using FARPROC = void (*)();

#define TRUE 1
#define FALSE 0

#define WINAPI
#define CALLBACK
#define FAR
#define NEAR
#define PASCAL

constexpr WORD LOWORD(DWORD_PTR l) { return static_cast<WORD>(l & 0xFFFF); }
constexpr WORD HIWORD(DWORD_PTR l) { return static_cast<WORD>((l >> 16) & 0xFFFF); }
constexpr BYTE LOBYTE(WORD w) { return static_cast<BYTE>(w & 0xFF); }
constexpr BYTE HIBYTE(WORD w) { return static_cast<BYTE>(w >> 8); }
constexpr WORD MAKEWORD(BYTE low, BYTE high) { return static_cast<WORD>(low | (high << 8)); }
constexpr DWORD MAKELONG(WORD low, WORD high) { return static_cast<DWORD>(low) | (static_cast<DWORD>(high) << 16); }
constexpr LPARAM MAKELPARAM(WORD low, WORD high) { return static_cast<LPARAM>(static_cast<LONG>(MAKELONG(low, high))); }
constexpr LRESULT MAKELRESULT(WORD low, WORD high) { return MAKELPARAM(low, high); }

// A Win16 handle: a 16-bit value from a session-wide table, 0 for none. Each kind is its own type;
// a kind converts implicitly to the kinds it derives from (HBITMAP to HGDIOBJ), and back only
// explicitly. Casts to and from WORD are explicit, as messages carry handles in WPARAM.
template <class Kind>
class Handle16 {
public:
  constexpr Handle16() = default;
  constexpr Handle16(std::nullptr_t) {}
  constexpr explicit Handle16(int value) : value_(static_cast<WORD>(value)) {}
  template <class Other, std::enable_if_t<std::is_base_of_v<Kind, Other> && !std::is_same_v<Kind, Other>, int> = 0>
  constexpr Handle16(Handle16<Other> other) : value_(other.value()) {}
  template <class Other, std::enable_if_t<std::is_base_of_v<Other, Kind> && !std::is_same_v<Kind, Other>, int> = 0>
  constexpr explicit Handle16(Handle16<Other> other) : value_(other.value()) {}

  constexpr WORD value() const { return value_; }
  constexpr explicit operator bool() const { return value_ != 0; }
  constexpr explicit operator WORD() const { return value_; }
  friend constexpr bool operator==(Handle16 a, Handle16 b) { return a.value_ == b.value_; }
  friend constexpr auto operator<=>(Handle16 a, Handle16 b) { return a.value_ <=> b.value_; }

private:
  WORD value_ = 0;
};

namespace handle_kind {
struct Any {};
struct Global : Any {};
struct Accelerators : Global {};
struct Instance : Any {};
struct Task : Any {};
struct Window : Any {};
struct Menu : Any {};
struct GdiObject : Any {};
struct Dc : Any {};
struct Bitmap : GdiObject {};
struct Brush : GdiObject {};
struct Pen : GdiObject {};
struct Font : GdiObject {};
struct Palette : GdiObject {};
struct Region : GdiObject {};
struct Icon : Any {};
struct Cursor : Icon {};
struct Resource : Any {};
}  // namespace handle_kind

using HANDLE = Handle16<handle_kind::Any>;
using HGLOBAL = Handle16<handle_kind::Global>;
using HLOCAL = HGLOBAL;
// A loaded accelerator table: the resource handle of its bytes.
using HACCEL = Handle16<handle_kind::Accelerators>;
using HINSTANCE = Handle16<handle_kind::Instance>;
using HMODULE = HINSTANCE;
using HTASK = Handle16<handle_kind::Task>;
using HWND = Handle16<handle_kind::Window>;
using HMENU = Handle16<handle_kind::Menu>;
using HGDIOBJ = Handle16<handle_kind::GdiObject>;
using HDC = Handle16<handle_kind::Dc>;
using HBITMAP = Handle16<handle_kind::Bitmap>;
using HBRUSH = Handle16<handle_kind::Brush>;
using HPEN = Handle16<handle_kind::Pen>;
using HFONT = Handle16<handle_kind::Font>;
using HPALETTE = Handle16<handle_kind::Palette>;
using HRGN = Handle16<handle_kind::Region>;
using HICON = Handle16<handle_kind::Icon>;
using HCURSOR = Handle16<handle_kind::Cursor>;
using HRSRC = Handle16<handle_kind::Resource>;

// DOS file handles are plain integers; HFILE_ERROR marks a failure.
using HFILE = int;
inline constexpr HFILE HFILE_ERROR = -1;

// MAKEINTRESOURCE: an id in the low word of a name pointer, as Win16 passes it.
inline LPCSTR MAKEINTRESOURCE(WORD id) { return reinterpret_cast<LPCSTR>(static_cast<std::uintptr_t>(id)); }
inline bool IS_INTRESOURCE(LPCSTR name) { return (reinterpret_cast<std::uintptr_t>(name) >> 16) == 0; }
