// The board's screen driver: its escape 16387.
#pragma once

namespace orv::outside {

// An escape hook (see platform/gdi/escape.h) answering with the session's board.
int AnswerDisplayEscape(int code, int in_size, const void* in, void* out);

}  // namespace orv::outside
