// Free functions for padding, trimming, replacing, counting and converting
// 8-bit texts, number-to-text formatting, a 6-bit text encoding and a byte
// substitution of our own. Positions are 1-based; every function returns a
// new text and leaves its arguments alone; none raises.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <string>
#include <vector>

#include "vrx/Export.h"
#include "vrx/host/Streams.h"
#include "vrx/host/StringList.h"

VRX_API_BEGIN

namespace vrx::datastruct {

using Integer = int32_t;

// ---- padding and trimming ---------------------------------------------------

// s padded with blanks on the right to n characters, or its first n.
std::string LeftString(const std::string& s, Integer n);
// s padded with blanks on the left to n characters, or its first n.
std::string RightString(const std::string& s, Integer n);
// s centred in n characters (the odd blank goes right), or its first n.
std::string CenterString(const std::string& s, Integer n);
// s without blanks (character 32 only) at either end.
std::string StripLTBlanks(const std::string& s);
// s cut to n characters ending in ".." when longer than n; never longer than n.
std::string AbbrevString(const std::string& s, Integer n);
// n copies of c, n limited to 1..255.
std::string MultiChar(char c, Integer n);
// s with c appended unless s is empty or already ends with c.
std::string EnsureTrailingChar(char c, const std::string& s);
std::string EnsureTrailingBkSlash(const std::string& s);

// ---- searching and replacing ----------------------------------------------

// Position of the n-th occurrence of sub in s at or after start (below 1
// counts as 1); occurrences may overlap. 0 when there are fewer, when
// n < 1 or when sub is empty.
Integer NumberedPos(const std::string& sub, const std::string& s, Integer start, Integer n);
std::string ReplaceCharInString(const std::string& s, char oldChar, char newChar);
// Every occurrence of oldStr replaced, scanning on behind each inserted
// text; an empty oldStr leaves s as it is.
std::string ReplaceStringInString(const std::string& s, const std::string& oldStr,
                                  const std::string& newStr);
std::string RemoveCharInString(const std::string& s, char c);
// s without its characters below 32.
std::string RemoveControlChars(const std::string& s);
// Occurrences of c in s; without MatchCase letters compare in upper case.
Integer CountCharInString(char c, const std::string& s, bool MatchCase);
// True when s is not empty and every character is c.
bool TestAllChar(const std::string& s, char c);

// ---- conversions ------------------------------------------------------------

// Mode 0 "TRUE"/"FALSE", 1 "T"/"F", 2 ".T."/".F.", 3 "1"/"0", 4 "-1"/"0",
// 5 "FF"/"00"; any other Mode as 0.
std::string BoolToStr(bool b, Integer Mode);
// Latin-1 umlauts and sharp s written out: ä "ae", ö "oe", ü "ue", ß "ss",
// µ "u"; Ä, Ö, Ü as "Ae"/"AE" and so on, lower-case e when a lower-case
// letter follows.
std::string ExpandDiphtongs(const std::string& s);
// Code page 437 text to Windows-1252, character by character; characters
// the target lacks become the nearest look-alike.
std::string WinAnsiString(const std::string& s);
// Windows-1252 text to code page 437, the same way round.
std::string OEMString(const std::string& s);

// Fixed-point text of x, right-aligned in Width characters, with Decimals
// decimals. Decimals = -2: scientific text in Width characters with a
// two-digit exponent, or Width "*" when the exponent needs more digits.
// Width is limited to 0..255, other negative Decimals count as 0.
std::string strff(double x, Integer Width, Integer Decimals);
// Fixed-point text with Decimals (0..8) decimals while x is 0 or its size
// suits that many decimals, else the scientific text of strff(x, Width, -2).
std::string FormatData(double x, Integer Width, Integer Decimals);
// Seconds as a time text; Format 0 hh:mm:ss.cc, 1 hh:mm:ss, 2 " h"h"mm",
// 3 " h"h"mm'ss"", 4 hh:mm, 5 twelve-hour clock " h:mma"/"p"; other
// formats give "". Negative seconds count as 0.
std::string TimeString(double Seconds, Integer Format);

// ---- encoding ---------------------------------------------------------------

// A length character and six bits per character ("`" for 0); texts of 96
// characters or more give "".
std::string UUEncodeStr(const std::string& s);
// The inverse of UUEncodeStr; stops after the announced number of bytes or
// at the end of s. Characters outside the code contribute their low six bits.
std::string UUDecodeStr(const std::string& s);
// Builds the substitution tables from Seed with our own generator, so
// tables from one seed are the same on every run and machine. The tables
// start out built from a fixed seed.
void InitScramble(Integer Seed);
std::string Scramble(const std::string& s);
std::string DeScramble(const std::string& s);

// ---- extraction by commands -------------------------------------------------
//
// ExtractFromStream copies parts of Source to Dest as a list of command
// lines says. Source is read from its current position to its end; offsets
// count from that position. Commands are matched without regard to case;
// arguments follow after blanks. Blank lines and lines starting with ";"
// are skipped.
//
//   seek <n>          go to offset n (clamped to the data)
//   skip <n>          move by n bytes, backwards when negative (clamped)
//   find <text>       search forward from the current offset for text (the
//                     rest of the line, taken as it stands); when found, go
//                     to its first byte and set the found flag, else clear
//                     the flag and stay
//   findhex <bytes>   the same for bytes given in hexadecimal ("0D 0A" or
//                     "0D0A")
//   copy <n>          copy n bytes (fewer at the end of the data) to Dest and
//                     move behind them
//   copyto <text>     copy up to, not including, the next occurrence of text
//                     (or to the end of the data), and move there
//   write <text>      write text (the rest of the line) to Dest
//   writehex <bytes>  write bytes given in hexadecimal
//   newline           write a line end (CR LF)
//   iffound / ifnotfound ... endif
//                     run the enclosed lines only when the last find
//                     succeeded / failed; blocks nest
//   stop              end the run
//
// Numbers are decimal ("42", "-7") or hexadecimal ("$2A" or "0x2A").
// Returns 0 when every line ran; otherwise the 1-based number of the first
// bad line (unknown command, bad or missing argument, "endif" without
// "iffound"/"ifnotfound"), or the number of lines + 1 when a block is left
// open. Output written before an error stays in Dest.
Integer ExtractFromStream(std::istream& Source, std::ostream& Dest,
                          const std::vector<std::string>& Keys);
// The same on the host's memory streams: Source is read from its position
// (which moves to its end), Dest is written at its position.
Integer ExtractFromStream(TMemoryStream& Source, TMemoryStream& Dest, const TStringList& Keys);

}  // namespace vrx::datastruct

VRX_API_END
