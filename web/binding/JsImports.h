#pragma once

#include <cstddef>
#include <cstdint>

namespace goalvanta::web {
// The page splits the lists packed for it (see core.ts): fields by FieldEnd, records
// by RecordEnd. None of the game's texts holds either.
constexpr char FieldEnd = '\x1f';
constexpr char RecordEnd = '\x1e';
} // namespace goalvanta::web

// The page's side of the binding, written in library.js. The calls marked async
// suspend the core (Asyncify) until the page's promise settles; every other call
// returns at once.
extern "C" {
void gv_js_roster_changed();
void gv_js_scroll_into_view(std::int32_t row);
// Lists packed with FieldEnd and RecordEnd (see WebScreen.cpp).
void gv_js_show_main_player(const char* packed);
void gv_js_show_status(const char* counts, const char* position);
// `focused`: the offer the keyboard is on (it stays on its row), -1 none.
void gv_js_show_shop(const char* packed, int focused);
void gv_js_show_players_page();
void gv_js_set_file_name(const char* path);
void gv_js_wait_cursor(int on);
void gv_js_announce(const char* text);
// async: the TMessageResult chosen.
int gv_js_show_message(const char* text, const char* caption, int icon, int buttons);
// async: a path in memory from malloc (the caller frees it), or null when cancelled.
char* gv_js_open_file_name(const char* fileName);
char* gv_js_save_file_name(const char* fileName);

// async: 1 when all the bytes are in place, 0 when the old ones are kept.
int gv_js_write(const char* path, const std::uint8_t* bytes, std::size_t size);
// async: the bytes in memory from malloc (the caller frees it) with their count in
// `size`, or null for no file or a read error.
std::uint8_t* gv_js_read(const char* path, std::size_t maxBytes, std::size_t* size);
int gv_js_is_file(const char* path);
int gv_js_exists(const char* path);
}
