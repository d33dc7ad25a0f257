// The numbers with a meaning that the menu "SR_MENU", the accelerators "KEYS", the main window's
// command table and the engines share, each defined once: the command ids, the engine's key codes
// and (in calculator/engine/Number.h) the unit ids. Holds no behaviour.
#pragma once

#include <cstdint>

// Internal commands, sent as WM_COMMAND to the main window with the id in wParam.
inline constexpr uint16_t KEY_COMMAND = 2000;    // low word of lParam: a key code for the engine
inline constexpr uint16_t FOCUS_COMMAND = 2001;  // the main window takes the keyboard focus
inline constexpr uint16_t LOCK_COMMAND = 2002;   // low word of lParam becomes the command lock

// Menu commands, grouped by menu.
namespace menu_id {
inline constexpr uint16_t FILE_NEW = 11;
inline constexpr uint16_t FILE_OPEN = 12;
inline constexpr uint16_t FILE_CLEAR = 13;
inline constexpr uint16_t FILE_SAVE = 14;
inline constexpr uint16_t FILE_SAVE_AS = 15;
inline constexpr uint16_t FILE_PRINT = 16;
inline constexpr uint16_t FILE_RESERVED = 17;
inline constexpr uint16_t FILE_EXIT = 19;
inline constexpr uint16_t ALWAYS_ON_TOP = 22;
inline constexpr uint16_t NEGATIVES_RED = 23;
inline constexpr uint16_t SAVE_SETTINGS = 29;
inline constexpr uint16_t CUT = 31;
inline constexpr uint16_t COPY = 32;
inline constexpr uint16_t PASTE = 33;
inline constexpr uint16_t DELETE_LINES = 34;
inline constexpr uint16_t NEW_LINE = 35;
inline constexpr uint16_t SELECT_ALL = 39;
inline constexpr uint16_t COPY_NUMBERS = 361;
inline constexpr uint16_t COPY_ENTRY = 362;
inline constexpr uint16_t PASTE_NUMBERS = 363;
inline constexpr uint16_t USE_PASTE = 364;
inline constexpr uint16_t CLEAR_ENTRY = 365;
inline constexpr uint16_t HELP_INDEX_CONTEXT = 91;  // F1
inline constexpr uint16_t HELP_GETTING_STARTED = 92;
inline constexpr uint16_t HELP_BENEFITS = 93;
inline constexpr uint16_t HELP_PROCEDURES = 94;
inline constexpr uint16_t HELP_MENU_COMMANDS = 95;
inline constexpr uint16_t HELP_KEYBOARD = 96;
inline constexpr uint16_t ABOUT = 99;
inline constexpr uint16_t TAPE = 211;
inline constexpr uint16_t STATISTICS = 212;
inline constexpr uint16_t MEMORY = 213;
inline constexpr uint16_t FINANCE = 214;
inline constexpr uint16_t FUNCTIONS = 215;
inline constexpr uint16_t TRIGONOMETRY = 216;
inline constexpr uint16_t NUMBER_PAD = 217;
// The unit commands are the unit ids (DECIMAL_UNIT, UNIT_SECONDS to UNIT_YEARS in Number.h).
inline constexpr uint16_t DECIMALS_AS_NEEDED = 251;  // decimals -1
inline constexpr uint16_t DECIMALS_0 = 252;          // DECIMALS_0 + n: n decimals
inline constexpr uint16_t DECIMALS_1 = 253;
inline constexpr uint16_t DECIMALS_2 = 254;
inline constexpr uint16_t DECIMALS_3 = 255;
inline constexpr uint16_t DECIMALS_4 = 256;
inline constexpr uint16_t AUTO_INSERT = 259;
inline constexpr uint16_t SYNTAX_CALCULATOR = 261;
inline constexpr uint16_t SYNTAX_ADDING_MACHINE = 262;
inline constexpr uint16_t SYNTAX_RPN = 263;
}  // namespace menu_id

// The engine's key codes that are no printable character of their own; every other key is the
// character on its button or key ('+', 's', '0', ...).
namespace key_code {
inline constexpr int16_t BACKSPACE = 8;
inline constexpr int16_t NEW_LINE = 10;
inline constexpr int16_t CLEAR_ENTRY = 12;  // CE
inline constexpr int16_t CLEAR = 27;        // C
inline constexpr int16_t BLANK_LINE = ' ';
inline constexpr int16_t PLAIN_DECIMAL = '\'';  // the next number is plain decimal
}  // namespace key_code

// Key codes of the trigonometry bar (also accelerators).
namespace trig_key {
inline constexpr int16_t SIN = 1001;
inline constexpr int16_t COS = 1002;
inline constexpr int16_t TAN = 1003;
inline constexpr int16_t DEGREES = 1004;
inline constexpr int16_t RADIANS = 1005;
inline constexpr int16_t PI = 1006;
inline constexpr int16_t LN = 1007;
inline constexpr int16_t INVERSE = 1008;
inline constexpr int16_t HYPERBOLIC = 1009;
}  // namespace trig_key
