/*
 * Builds a channel's teletext pages on demand from code and feeds them out as packets, a few per
 * field. Field drains a queue of slots and has NextCycle refill it when it runs empty; a slot
 * holds just page, subpage and row, and Encode renders the page again to turn it into a packet.
 * Rows of a cycle are all rendered for the time at which that cycle began, while headers take the
 * time of the current field. AddNoise then may flip one bit. The VPS bytes depend on the channel's
 * code alone and touch none of this state.
 */
#include "outside/teletext/broadcast.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace orv::teletext {
namespace {

// Level 1 spacing attributes.
constexpr BYTE kAlphaRed = 0x01, kAlphaGreen = 0x02, kAlphaYellow = 0x03, kAlphaBlue = 0x04;
constexpr BYTE kAlphaMagenta = 0x05, kAlphaCyan = 0x06, kAlphaWhite = 0x07;
constexpr BYTE kFlash = 0x08, kSteady = 0x09, kNormalSize = 0x0C, kDoubleHeight = 0x0D;
constexpr BYTE kMosaicRed = 0x11, kMosaicBlue = 0x14;
constexpr BYTE kConceal = 0x18, kContiguous = 0x19, kSeparated = 0x1A;
constexpr BYTE kNewBackground = 0x1D, kHoldMosaics = 0x1E, kReleaseMosaics = 0x1F;

// The three digits of a page number are stored as hex digits, so page 150 is 0x150, with magazine
// 1 in the high digit and 0x50 below it.
constexpr WORD kIndex = 0x100, kNews = 0x101, kCarousel = 0x102, kMinute = 0x103, kColour = 0x150;
constexpr WORD kIndex2 = 0x199, kEffects = 0x200, kContiguousMosaic = 0x201, kSeparatedMosaic = 0x202;
constexpr WORD kHeldMosaic = 0x203;

const char* Title(WORD page) {
  switch (page) {
    case kIndex: return "Index";
    case kNews: return "News";
    case kCarousel: return "Weather";
    case kMinute: return "Clock";
    case 0x104: return "Sport";
    case 0x120: return "Travel";
    case kColour: return "Colours";
    case kIndex2: return "Index of pages";
    case kEffects: return "Effects";
    case kContiguousMosaic: return "Mosaic";
    case kSeparatedMosaic: return "Mosaic separated";
    case kHeldMosaic: return "Mosaic held";
    case 0x300: return "Programme";
    case 0x301: return "Programme later";
    case 0x470: return "Markets";
    case 0x471: return "Currencies";
    case 0x800: return "Service";
    default: return "Page";
  }
}

// Text running past column 39 is cut off, but the row is not checked and must be below kRows.
// Cells after the end of the string keep what they held.
void Put(PageText& text, int row, int column, const char* s) {
  for (; *s != '\0' && column < kColumns; ++s, ++column)
    text[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)] = static_cast<BYTE>(*s & 0x7F);
}
void PutCode(PageText& text, int row, int column, BYTE code) {
  text[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)] = code;
}

// The result has exactly three characters, which HeaderText relies on when it copies three bytes.
std::string PageNumber(WORD page) {
  char number[8];
  std::snprintf(number, sizeof number, "%03X", page & 0xFFF);
  return number;
}

std::string Clock(DWORD time, bool seconds) {
  // Time is in milliseconds and wraps at midnight: 3725000 gives 3725 seconds, shown as 01:02:05.
  const unsigned s = static_cast<unsigned>((time / 1000) % 86400);
  char text[16];
  if (seconds)
    std::snprintf(text, sizeof text, "%02u:%02u:%02u", s / 3600, (s / 60) % 60, s % 60);
  else
    std::snprintf(text, sizeof text, "%02u:%02u", s / 3600, (s / 60) % 60);
  return text;
}

void Mosaic(PageText& text, BYTE mode, bool held) {
  for (int row = 4; row <= 12; ++row) {
    // The colour code cycles through 0x11 to 0x14 by row: row 4 gives 0x11, row 7 gives 0x14 and
    // row 8 starts again.
    PutCode(text, row, 0, static_cast<BYTE>(kMosaicRed + (row % 4)));
    PutCode(text, row, 1, mode);
    if (held) PutCode(text, row, 2, kHoldMosaics);
    // Codes fall in 0x20-0x3F on even columns and 0x60-0x7F on odd ones, avoiding 0x40-0x5F, which
    // show as capitals even in mosaic mode. Row 4, column 3 gives 37 % 32 = 5, so 0x65.
    for (int column = 3; column < 36; ++column)
      PutCode(text, row, column, static_cast<BYTE>(0x20 + ((row * 7 + column * 3) % 32) + ((column & 1) ? 0x40 : 0)));
    if (held) {
      // This replaces a pattern cell with a colour change in mid-row. With hold on, the cell taken
      // by the code repeats the last mosaic instead of showing a gap.
      PutCode(text, row, 20, kMosaicBlue);
      PutCode(text, row, 36, kReleaseMosaics);
    }
  }
}

}  // namespace

const std::vector<WORD>& Broadcast::Pages() {
  static const std::vector<WORD> pages = {kIndex, kNews, kCarousel, kMinute, 0x104, 0x120, kColour, kIndex2,
                                          kEffects, kContiguousMosaic, kSeparatedMosaic, kHeldMosaic,
                                          0x300, 0x301, 0x470, 0x471, 0x800};
  return pages;
}

// The 4 has to agree with the region list and the "/4" in Text.
int Broadcast::SubpageCount(WORD page) { return page == kCarousel ? 4 : 1; }

// The generator's start depends only on the channel number, so a channel repeats its own error
// sequence while different numbers start differently.
Broadcast::Broadcast(const world::TvChannel& channel)
    : channel_(channel), random_(0x9E3779B9u ^ static_cast<std::uint32_t>(channel.number * 7919 + 1)) {}

// Starts from all spaces, since a row left that way is not sent. The result depends only on the
// arguments and the channel, which lets NextCycle and Encode render the same page separately and
// agree.
PageText Broadcast::Text(WORD page, int subpage, DWORD time) const {
  PageText text;
  for (auto& row : text) row.fill(' ');
  Put(text, 1, 1, channel_.name.c_str());
  Put(text, 1, 28, PageNumber(page).c_str());
  Put(text, 2, 1, Title(page));
  switch (page) {
    case kIndex:
    case kIndex2: {
      int row = 4;
      for (WORD listed : Pages()) {
        if (row > 22) break;
        if (page == kIndex2 && listed < 0x200) continue;
        // Each attribute code takes up a cell of its own, so the number sits in columns 2-4
        // between two colour codes and the title starts at 6.
        PutCode(text, row, 1, kAlphaCyan);
        Put(text, row, 2, PageNumber(listed).c_str());
        PutCode(text, row, 5, kAlphaWhite);
        Put(text, row, 6, Title(listed));
        ++row;
      }
      break;
    }
    case kCarousel: {
      static const char* const kRegions[] = {"North", "South", "East", "West"};
      char line[40];
      // Subpages count from 0 but are shown from 1: subpage 2 reads "3/4 East". The mask keeps the
      // region index within the four names.
      std::snprintf(line, sizeof line, "%d/4 %s", subpage + 1, kRegions[subpage & 3]);
      Put(text, 4, 1, line);
      Put(text, 6, 1, subpage % 2 == 0 ? "Sunny, light wind" : "Cloudy, showers later");
      break;
    }
    case kMinute:
      Put(text, 4, 1, "The time is");
      // Double height also covers the row below, so row 7 stays blank. Leaving out the seconds
      // makes this text change once a minute.
      PutCode(text, 6, 0, kDoubleHeight);
      Put(text, 6, 1, Clock(time, false).c_str());
      break;
    case kColour: {
      static const BYTE kColours[] = {kAlphaRed, kAlphaGreen, kAlphaYellow, kAlphaBlue, kAlphaMagenta, kAlphaCyan,
                                      kAlphaWhite};
      static const char* const kNames[] = {"Red", "Green", "Yellow", "Blue", "Magenta", "Cyan", "White"};
      for (int i = 0; i < 7; ++i) {
        PutCode(text, 4 + i, 0, kColours[i]);
        Put(text, 4 + i, 1, kNames[i]);
        // New background adopts the current foreground colour, so the background colour must be
        // set first and the text colour afterwards. The offset of 3 in 7 keeps the two different:
        // for i = 0, red text on blue.
        PutCode(text, 4 + i, 20, kColours[(i + 3) % 7]);
        PutCode(text, 4 + i, 21, kNewBackground);
        PutCode(text, 4 + i, 22, kColours[i]);
        Put(text, 4 + i, 23, "on colour");
      }
      break;
    }
    case kEffects:
      PutCode(text, 4, 0, kDoubleHeight);
      Put(text, 4, 1, "Double height");
      PutCode(text, 7, 0, kNormalSize);
      PutCode(text, 7, 1, kFlash);
      Put(text, 7, 2, "Flashing");
      PutCode(text, 7, 12, kSteady);
      Put(text, 7, 13, "steady");
      Put(text, 9, 1, "Answer:");
      PutCode(text, 9, 8, kConceal);
      Put(text, 9, 9, "Hidden until revealed");
      break;
    case kContiguousMosaic: Mosaic(text, kContiguous, false); break;
    case kSeparatedMosaic: Mosaic(text, kSeparated, false); break;
    case kHeldMosaic: Mosaic(text, kContiguous, true); break;
    default: {
      // Plain pages: a few lines, with row 5 left out so that it is not sent.
      for (int row = 4; row < 12; ++row) {
        if (row == 5) continue;
        char line[40];
        std::snprintf(line, sizeof line, "%s line %d", PageNumber(page).c_str(), row - 3);
        Put(text, row, 1, line);
      }
      PutCode(text, 20, 0, kAlphaGreen);
      Put(text, 20, 1, "Next page");
      break;
    }
  }
  return text;
}

// Uses the same test as NextCycle, and the two must stay alike. Row 0 gives false because the
// header is not part of the page text.
bool Broadcast::RowSent(WORD page, int subpage, int row, DWORD time) const {
  if (row < 1 || row >= kRows) return false;
  const auto text = Text(page, subpage, time);
  const auto& line = text[static_cast<std::size_t>(row)];
  return std::any_of(line.begin(), line.end(), [](BYTE c) { return c != ' '; });
}

std::array<BYTE, 32> Broadcast::HeaderText(WORD page, DWORD time) const {
  std::array<BYTE, 32> text;
  text.fill(' ');
  const std::string number = PageNumber(page);
  std::memcpy(text.data(), number.data(), 3);
  // The name may fill bytes 5-23; 19 characters is the most that fits before the clock at byte 24.
  const std::size_t name = std::min<std::size_t>(channel_.name.size(), 19);
  for (std::size_t i = 0; i < name; ++i) text[5 + i] = static_cast<BYTE>(channel_.name[i] & 0x7F);
  const std::string clock = Clock(time, true);
  std::memcpy(text.data() + 24, clock.data(), 8);
  return text;
}

// Queues one subpage of each page, so the carousel needs four cycles to show all its subpages. The
// time is kept so that Encode later renders the very rows found non-blank here.
void Broadcast::NextCycle(DWORD time) {
  cycle_time_ = time;
  for (WORD page : Pages()) {
    const BYTE subpage = static_cast<BYTE>(cycle_ % static_cast<unsigned>(SubpageCount(page)));
    // The header goes in ahead of its rows, because a receiver assigns rows to the page whose
    // header came last.
    queue_.push_back(Slot{page, subpage, 0});
    const PageText text = Text(page, subpage, time);
    for (int row = 1; row < kRows; ++row) {
      const auto& line = text[static_cast<std::size_t>(row)];
      if (std::any_of(line.begin(), line.end(), [](BYTE c) { return c != ' '; }))
        queue_.push_back(Slot{page, subpage, static_cast<BYTE>(row)});
    }
  }
  ++cycle_;
}

Packet Broadcast::Encode(const Slot& slot, DWORD time) const {
  const int magazine = slot.page >> 8;
  if (slot.row == 0) {
    PageHeader header;
    header.magazine = magazine;
    header.page = static_cast<BYTE>(slot.page & 0xFF);
    // Subcodes run from 1 to 4 for the carousel, and 0 marks a page without subpages.
    header.subcode = SubpageCount(slot.page) > 1 ? static_cast<WORD>(slot.subpage + 1) : 0;
    header.control = static_cast<WORD>(kC11Serial | (channel_.teletext_language & 7) << kNationalShift |
                                       (slot.page == kMinute ? kC8Update : 0));
    BYTE text[32];
    const auto header_text = HeaderText(slot.page, time);
    std::copy(header_text.begin(), header_text.end(), text);
    return EncodeHeader(header, text);
  }
  // Uses the cycle's start time, not the time passed in, so a page's rows stay consistent even
  // when they are spread over several fields.
  const PageText page = Text(slot.page, slot.subpage, cycle_time_);
  BYTE text[40];
  std::copy(page[slot.row].begin(), page[slot.row].end(), text);
  return EncodeRow(magazine, slot.row, text);
}

void Broadcast::AddNoise(Packet& packet) {
  if (channel_.teletext_noise <= 0) return;
  // xorshift32: the same errors on every run.
  random_ ^= random_ << 13;
  random_ ^= random_ >> 17;
  random_ ^= random_ << 5;
  // The noise setting is a rate per thousand packets: with 5, remainders 0 to 4 cause an error. A
  // damaged packet gets exactly one flipped bit.
  if (random_ % 1000 >= static_cast<std::uint32_t>(channel_.teletext_noise)) return;
  // Picks a bit anywhere in the packet; position 83, for instance, is byte 10, mask 0x08.
  const std::uint32_t bit = (random_ >> 10) % (kPacketSize * 8);
  packet[bit / 8] ^= static_cast<BYTE>(1u << (bit % 8));
}

void Broadcast::Field(DWORD time, std::vector<Packet>& out) {
  for (int i = 0; i < channel_.teletext; ++i) {
    // Checked for each packet, so a new cycle can begin in the middle of a field. Pages() is never
    // empty, so the queue has a front after this.
    if (queue_.empty()) NextCycle(time);
    Packet packet = Encode(queue_.front(), time);
    queue_.pop_front();
    AddNoise(packet);
    out.push_back(packet);
  }
}

std::array<BYTE, 15> Broadcast::Vps() const {
  // The fields as a receiver reads them once each byte's bit order is turned round: byte 10
  // bit 6 clear for the flag, the country in byte 12 bits 1-0 and byte 13 bits 7-6, the
  // programme in byte 13 bits 5-0.
  std::array<BYTE, 15> data{};
  // For 0x0DC1 the country is 13, giving byte 12 = 0x03 and byte 13 = 0x41, while bits 6 and 7 of
  // the code are dropped. Reversed, these become 0xC0 and 0x82, and byte 10 goes from 0x40 to
  // 0x02.
  const WORD code = channel_.vps;
  const int country = (code >> 8) & 15;
  data[10] = (code & 0x1000) != 0 ? 0x00 : 0x40;
  data[12] = static_cast<BYTE>(country >> 2);
  data[13] = static_cast<BYTE>((country & 3) << 6 | (code & 0x3F));
  for (BYTE& byte : data) {
    BYTE reversed = 0;
    for (int bit = 0; bit < 8; ++bit)
      if (byte & (1 << bit)) reversed |= static_cast<BYTE>(0x80 >> bit);
    byte = reversed;
  }
  return data;
}

}  // namespace orv::teletext
