/*
 * Names escape sequences and single control bytes for screen output. The "$" closing each string
 * is only an end mark for PutString; PutBytes would send it on as text. The byte constants at the
 * end carry no such mark and suit PutChar.
 */
#pragma once
// The terminal control strings the editor sends. Each is sent with PutString,
// which stops at the first "$".
namespace zek::vt {

inline constexpr char kSpecialGraphics[] = "\x1b(0$";  // G0: DEC Special Graphics
inline constexpr char kAscii[] = "\x1b(B$";            // G0: ASCII
inline constexpr char kWrapOff[] = "\x1b[?7l$";
inline constexpr char kWrapOn[] = "\x1b[?7h$";
inline constexpr char kEraseScreen[] = "\x1b[2J$";
inline constexpr char kEraseToCursor[] = "\x1b[1J$";
inline constexpr char kEraseLineRight[] = "\x1b[0K$";
inline constexpr char kEraseLineLeft[] = "\x1b[1K$";
inline constexpr char kEraseLine[] = "\x1b[2K$";
inline constexpr char kDeleteChar[] = "\x1b[1P$";
inline constexpr char kInsertLine[] = "\x1b[1L$";
inline constexpr char kDeleteLine[] = "\x1b[1M$";
inline constexpr char kHome[] = "\x1b[f$";
inline constexpr char kCursorRight[] = "\x1b[1C$";
inline constexpr char kCursorLeft[] = "\x1b[1D$";
// The digit is written \x37 because a hex escape takes in every hex digit after it: "\x1b7" would
// be one character, not ESC and 7.
inline constexpr char kSaveCursor[] = "\x1b\x37$";
inline constexpr char kRestoreCursor[] = "\x1b\x38$";
inline constexpr char kReverseIndex[] = "\x1bM$";
inline constexpr char kReverse[] = "\x1b[7m$";
inline constexpr char kBold[] = "\x1b[1m$";
inline constexpr char kNormal[] = "\x1b[m$";
inline constexpr char kInsertOn[] = "\x1b[4h$";
inline constexpr char kInsertOff[] = "\x1b[4l$";

inline constexpr unsigned char kBell = 0x07;
inline constexpr unsigned char kBackspace = 0x08;
inline constexpr unsigned char kCarriageReturn = 0x0D;
// Sent as an output byte this is a control; the same value as a glyph code, kStandInGlyph, needs
// PutGlyph.
inline constexpr unsigned char kNextLine = 0x85;          // NEL
inline constexpr unsigned char kReverseIndexByte = 0x8D;  // RI

}  // namespace zek::vt
