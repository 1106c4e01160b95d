// The numeric input field: conversion of every format, the undo of invalid
// typing with the caret, beep and OnChange, settings that re-check the text,
// the value written in each format and read back, loading and assignment.
#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "../hostgui/GuiInput.h"
#include "vrx/controls/NumericInput.h"
#include "vrx/host/Dialogs.h"

namespace vrx::controls {
namespace {

using namespace testinput;

// A focused field on a shown form, so that typed keys reach it.
struct Field {
  // Declared before io, so the form already exists when the field is created with it as owner.
  TForm form{nullptr};
  TNumIO* io;
  // Counters bumped by the OnChange handler and the dialog handler below; tests compare them
  // against values taken earlier.
  int changes = 0, beeps = 0;
  // The dialog handler that was in place before this fixture. The destructor puts it back so that
  // no handler capturing this outlives the fixture.
  TDialogHandler previous;
  Field() {
    form.SetBounds(0, 0, 300, 100);
    io = new TNumIO(&form);
    io->SetParent(&form);
    io->SetBounds(10, 10, 150, 24);
    // Shown, focused and with pending messages processed, so the focus is in effect before Type
    // and Key send keystrokes.
    form.Show();
    io->SetFocus();
    Application().ProcessMessages();
    // Attached only after setup, so changes made while building the field are not counted.
    io->OnChange = [this](TObject*) { ++changes; };
    // Every dialog request reaches this handler; only beeps are counted, and each request gets a
    // default TDialogAnswer.
    previous = SetDialogHandler([this](const TDialogRequest& r) {
      if (r.kind == TDialogRequest::Beep) ++beeps;
      return TDialogAnswer{};
    });
  }
  ~Field() { SetDialogHandler(previous); }
  // The run-time default range is 0..0, which refuses almost everything; tests that type or set
  // arbitrary numbers widen it first.
  void Wide() {
    io->SetRangeLow(-1e300);
    io->SetRangeHigh(1e300);
  }
};

// v starts at 99, so the cases that expect 0 for refused text show that the converter writes 0 on
// failure instead of leaving v alone.
TEST(NumIOConvert, EveryFormat) {
  struct Case {
    TInFormat format;
    TDecPSep sep;
    std::string text;
    bool valid;
    double value;
  };
  // itDynamic picks hex, binary or octal from a $, % or & prefix, and a lone prefix or empty text
  // counts as 0. An overflowing exponent saturates to 1.7e308, and itHex and itBin read 32-bit
  // patterns as signed Integers, so FFFFFFFF gives -1.
  const Case cases[] = {
      // itDynamic: the first character picks the format.
      {itDynamic, dsDot, "$1F", true, 31},
      {itDynamic, dsDot, "%101", true, 5},
      {itDynamic, dsDot, "&17", true, 15},
      {itDynamic, dsDot, "1.5e3", true, 1500},
      {itDynamic, dsDot, "$", true, 0},
      {itDynamic, dsDot, "$1g", false, 0},
      {itDynamic, dsDot, "%102", false, 0},
      {itDynamic, dsDot, "&8", false, 0},
      {itDynamic, dsDot, "", true, 0},
      {itDynamic, dsDot, "   42", true, 42},  // leading blanks are dropped
      {itDynamic, dsDot, "1 2", false, 0},
      {itDynamic, dsDot, "12 ", false, 0},
      // itExp: an exponent still being typed is accepted.
      {itExp, dsDot, "1e", true, 1},
      {itExp, dsDot, "1E-", true, 1},
      {itExp, dsDot, "2.5e+", true, 2.5},
      {itExp, dsDot, "e", false, 0},
      {itExp, dsDot, "1ee", false, 0},
      {itExp, dsDot, "1e-e-", false, 0},
      {itExp, dsDot, "1e--", false, 0},
      {itExp, dsDot, "1.5e3e", false, 0},
      {itExp, dsDot, "1e5e-", false, 0},
      {itExp, dsDot, "-", true, 0},  // a sign starts a number
      {itExp, dsDot, "-e", false, 0},
      {itExp, dsDot, "-2.5E-2", true, -0.025},
      {itExp, dsDot, ".", true, 0},
      {itExp, dsDot, "1.2.3", false, 0},
      {itExp, dsDot, "1e5000", true, 1.7e308},
      {itExp, dsDot, "3,5", false, 0},
      {itExp, dsComma, "3,5", true, 3.5},
      {itExp, dsComma, "3.5", false, 0},
      {itExp, dsBoth, "3.5", true, 3.5},
      {itExp, dsBoth, "3,5", true, 3.5},
      {itExp, dsDot, "$1F", false, 0},
      // itFloat: no exponent.
      {itFloat, dsDot, "2.5", true, 2.5},
      {itFloat, dsDot, "1.5e3", false, 0},
      {itFloat, dsDot, "1e", false, 0},
      {itFloat, dsDot, "7.", true, 7},
      // itInt: sign and digits, within 32 bits.
      {itInt, dsDot, "-17", true, -17},
      {itInt, dsDot, "+5", true, 5},
      {itInt, dsDot, "-", true, 0},
      {itInt, dsDot, "2147483647", true, 2147483647},
      {itInt, dsDot, "-2147483648", true, -2147483648.0},
      {itInt, dsDot, "2147483648", false, 0},
      {itInt, dsDot, "99999999999", false, 0},
      {itInt, dsDot, "1.5", false, 0},
      // Bit patterns of an Integer.
      {itHex, dsDot, "ff", true, 255},
      {itHex, dsDot, "$FF", true, 255},
      {itHex, dsDot, "FFFFFFFF", true, -1},
      {itHex, dsDot, "100000000", false, 0},
      {itHex, dsDot, "%1", false, 0},
      {itOct, dsDot, "777", true, 511},
      {itOct, dsDot, "&17", true, 15},
      {itOct, dsDot, "8", false, 0},
      {itBin, dsDot, "%101", true, 5},
      {itBin, dsDot, "101", true, 5},
      {itBin, dsDot, "2", false, 0},
      {itBin, dsDot, std::string(32, '1'), true, -1},
      {itBin, dsDot, "1" + std::string(32, '0'), false, 0},
  };
  // The form is never shown, because ConvertNumString needs no focus or typing.
  TForm form(nullptr);
  auto* io = new TNumIO(&form);
  for (const Case& c : cases) {
    // Format and separator are set on every case because the single field keeps the previous
    // case's settings.
    io->SetInputFormat(c.format);
    io->SetDecPlaceSep(c.sep);
    double v = 99;
    EXPECT_EQ(io->ConvertNumString(c.text, v), c.valid) << int(c.format) << " '" << c.text << "'";
    EXPECT_EQ(v, c.value) << int(c.format) << " '" << c.text << "'";
  }
}

// The range is 0..10. Typing 1 and then another 1 would give 11, so that change is undone, the
// caret goes back to 1 and one beep sounds. A following 0 then gives the accepted 10.
TEST(NumIOTyping, InvalidChangesAreUndoneWithTheCaretOneLeft) {
  Field f;
  f.io->SetRangeHigh(10);
  f.io->SetBeep(true);
  // Taken after the setters, so only OnChange calls caused by typing are counted.
  const int before = f.changes;
  Type(f.form, "1");
  EXPECT_EQ(f.io->Text(), "1");
  Type(f.form, "1");
  EXPECT_EQ(f.io->Text(), "1") << "11 is above the range";
  EXPECT_EQ(f.io->CaretPos(), 1);
  EXPECT_EQ(f.beeps, 1);
  Type(f.form, "0");
  EXPECT_EQ(f.io->Text(), "10");
  // The accepted texts were 1 and 10; the refused 11 fired nothing.
  EXPECT_EQ(f.changes - before, 2) << "OnChange fires for accepted texts only";
  // With the caret at the start, the invalid x is undone and the caret ends at 0, one place left
  // of where the inserted character left it.
  Key(f.form, VK_HOME);
  Type(f.form, "x");
  EXPECT_EQ(f.io->Text(), "10");
  EXPECT_EQ(f.io->CaretPos(), 0);
  EXPECT_EQ(f.beeps, 2);
  f.io->SetBeep(false);
  // With beeps off, a typed sign is still undone, because -10 lies below the low bound 0.
  Type(f.form, "-");
  EXPECT_EQ(f.io->Text(), "10") << "-10 is below the range";
  EXPECT_EQ(f.beeps, 2) << "no beep when switched off";
}

// Each keystroke is checked on its own, so every prefix must already be valid: $, $1, $1F, or -,
// -1, -1., -1.5, -1.5e, -1.5e-.
TEST(NumIOTyping, NumbersCanBeTypedFromLeftToRight) {
  Field f;
  f.Wide();
  for (const char* text : {"$1F", "%101", "&17", "-1.5e-3", "+2E+4"}) {
    // Cleared so each text is typed into an empty field.
    f.io->SetText("");
    Type(f.form, text);
    EXPECT_EQ(f.io->Text(), text);
  }
  f.io->SetText("");
  Type(f.form, "$1F");
  // In the dynamic format $1F is hex 1F, which is 31.
  EXPECT_EQ(f.io->GetLabValue(), 31);
}

TEST(NumIOSettings, RunTimeRangeIsZeroDesignTimeRangeIsWide) {
  Field f;
  EXPECT_EQ(f.io->RangeLow(), 0);
  EXPECT_EQ(f.io->RangeHigh(), 0);
  // 5 lies outside 0..0 and is undone, so the text stays empty; only 0 is accepted.
  Type(f.form, "5");
  EXPECT_EQ(f.io->Text(), "");
  Type(f.form, "0");
  EXPECT_EQ(f.io->Text(), "0");

  // On a designing form, new fields get the design-time defaults: the full double range, dynamic
  // format, dot separator and no beep.
  TForm designer(nullptr);
  designer.SetDesigning(true);
  auto* io = new TNumIO(&designer);
  EXPECT_EQ(io->RangeLow(), -1.7e308);
  EXPECT_EQ(io->RangeHigh(), 1.7e308);
  EXPECT_EQ(io->InputFormat(), itDynamic);
  EXPECT_EQ(io->DecPlaceSep(), dsDot);
  EXPECT_FALSE(io->Beep());
}

// SetRangeHigh(-5) against low 0 swaps the bounds to -5..0. SetRangeLow(20) against high 0 gives
// 0..20. A NaN bound is refused and leaves the low bound unchanged.
TEST(NumIOSettings, SettersSwapTheRangeAndClearTextNoLongerValid) {
  Field f;
  f.io->SetRangeHigh(-5);
  EXPECT_EQ(f.io->RangeLow(), -5);
  EXPECT_EQ(f.io->RangeHigh(), 0);
  f.io->SetRangeLow(20);
  EXPECT_EQ(f.io->RangeLow(), 0);
  EXPECT_EQ(f.io->RangeHigh(), 20);
  f.io->SetRangeLow(std::numeric_limits<double>::quiet_NaN());
  EXPECT_EQ(f.io->RangeLow(), 0);

  f.io->SetText("15");
  f.io->SetInputFormat(itInt);
  EXPECT_EQ(f.io->Text(), "15") << "still valid";
  // 15 is still a valid integer but is not binary, so switching to itBin clears it.
  f.io->SetInputFormat(itBin);
  EXPECT_EQ(f.io->Text(), "");
  f.io->SetInputFormat(itExp);
  f.io->SetText("1.5");
  // Under dsComma the dot is no longer a separator, so 1.5 is invalid and is cleared.
  f.io->SetDecPlaceSep(dsComma);
  EXPECT_EQ(f.io->Text(), "");
  f.io->SetText("2,5");
  // 2,5 reads as 2.5, which is above the new high bound 2, so it is cleared.
  f.io->SetRangeHigh(2);
  EXPECT_EQ(f.io->Text(), "") << "outside the new range";
  EXPECT_EQ(f.beeps, 0) << "settings changed by code do not beep";
}

// Each case gets a fresh wide-range field, so the format is the only setting. Text shows how
// SetLabValue writes the value, and GetLabValue reads that text back.
TEST(NumIOValue, WrittenInTheFieldsFormatAndReadBack) {
  struct Case {
    TInFormat format;
    double value;
    std::string text;
    double back;
  };
  // 300 = 256 + 44, so binary keeps 00101100 and reads back 44. 2^32 + 26 in hex wraps to 1A. -1
  // in octal keeps 24 bits, so 77777777 reads back as 2^24 - 1 = 16777215. itInt rounds 2.6 to 3.
  const Case cases[] = {
      {itBin, 300, "00101100", 44},  // the lowest 8 bits
      {itHex, 255, "000000FF", 255},
      {itHex, -1, "FFFFFFFF", -1},
      {itHex, 4294967296.0 + 26, "0000001A", 26},
      {itOct, 8, "00000010", 8},
      {itOct, -1, "77777777", 16777215},  // the lowest 24 bits
      {itInt, 2.6, "3", 3},
      {itInt, -41.2, "-41", -41},
      {itFloat, 1.5, "1.50000000", 1.5},
      {itExp, 1234.5, " 1.23450E+03", 1234.5},
      {itDynamic, -0.0025, "-2.50000E-03", -0.0025},
      {itExp, 1e150, " 1.00000E+0150", 1e150},  // three exponent digits
  };
  for (const Case& c : cases) {
    Field f;
    f.Wide();
    f.io->SetInputFormat(c.format);
    f.io->SetLabValue(c.value);
    EXPECT_EQ(f.io->Text(), c.text) << int(c.format) << " " << c.value;
    EXPECT_EQ(f.io->GetLabValue(), c.back) << int(c.format) << " " << c.value;
  }
}

// Range 0..10 in itInt: 7 is written, while 20, NaN and infinity are each refused and leave 7 in
// place.
TEST(NumIOValue, OutOfRangeAndNonFiniteValuesLeaveTheText) {
  Field f;
  f.io->SetRangeHigh(10);
  f.io->SetInputFormat(itInt);
  f.io->SetLabValue(7);
  EXPECT_EQ(f.io->Text(), "7");
  f.io->SetLabValue(20);
  EXPECT_EQ(f.io->Text(), "7");
  f.io->SetLabValue(std::numeric_limits<double>::quiet_NaN());
  f.io->SetLabValue(std::numeric_limits<double>::infinity());
  EXPECT_EQ(f.io->Text(), "7");
  f.io->SetInputFormat(itInt);
  // Even with a wide range, 1e12 does not fit a 32-bit Integer in itInt, so the text and value
  // stay 7.
  f.io->SetRangeLow(-1e300);
  f.io->SetRangeHigh(1e300);
  f.io->SetLabValue(1e12);
  EXPECT_EQ(f.io->Text(), "7") << "beyond an Integer";
  EXPECT_EQ(f.io->GetLabValue(), 7);
}

TEST(NumIOValue, CommaTextsReadBackWithTheirFraction) {
  Field f;
  f.Wide();
  // Under dsComma the comma is the decimal separator for reading as well. A trailing separator
  // means no fraction, and empty text reads as 0.
  f.io->SetDecPlaceSep(dsComma);
  Type(f.form, "3,5");
  EXPECT_EQ(f.io->Text(), "3,5");
  EXPECT_EQ(f.io->GetLabValue(), 3.5);
  f.io->SetText("7,");
  EXPECT_EQ(f.io->GetLabValue(), 7);
  f.io->SetDecPlaceSep(dsDot);
  f.io->SetText("2.");
  EXPECT_EQ(f.io->GetLabValue(), 2);
  f.io->SetText("");
  EXPECT_EQ(f.io->GetLabValue(), 0);
}

TEST(NumIOLoading, TextStreamedBeforeTheRangeIsKept) {
  TForm form(nullptr);
  auto* io = new TNumIO(&form);
  // The setters run as if streamed, and checks wait until loading ends. So text 5, set while the
  // run-time range is still 0..0, survives once the range becomes 0..10.
  LoadComponent(*io, [&] {
    io->SetText("5");
    io->SetInputFormat(itInt);
    io->SetRangeHigh(10);
  });
  EXPECT_EQ(io->Text(), "5");
  EXPECT_EQ(io->GetLabValue(), 5);

  auto* bad = new TNumIO(&form);
  // 50 is still outside 0..10 after loading, so the final check clears it.
  LoadComponent(*bad, [&] {
    bad->SetText("50");
    bad->SetRangeHigh(10);
  });
  EXPECT_EQ(bad->Text(), "") << "checked once everything is in";
}

TEST(NumIOAssign, CopiesFormatRangeSeparatorAndBeep) {
  TForm form(nullptr);
  auto* a = new TNumIO(&form);
  auto* b = new TNumIO(&form);
  // High is set first and then low, giving 0..10 and then 5..10 without a swap.
  a->SetInputFormat(itHex);
  a->SetRangeHigh(10);
  a->SetRangeLow(5);
  a->SetDecPlaceSep(dsBoth);
  a->SetBeep(true);
  b->SetText("0");
  // Assign copies format, both bounds, separator and beep from a. b's text 0 is then checked
  // against 5..10.
  b->Assign(*a);
  EXPECT_EQ(b->InputFormat(), itHex);
  EXPECT_EQ(b->RangeLow(), 5);
  EXPECT_EQ(b->RangeHigh(), 10);
  EXPECT_EQ(b->DecPlaceSep(), dsBoth);
  EXPECT_TRUE(b->Beep());
  EXPECT_EQ(b->Text(), "") << "0 is outside the copied range";

  auto* c = new TNumIO(&form);
  // AssignTo copies in the other direction, from a into c, with the same result.
  a->AssignTo(*c);
  EXPECT_EQ(c->RangeLow(), 5);
  EXPECT_EQ(c->InputFormat(), itHex);
  TFont font;
  // Assigning from an object that is not a TNumIO throws EConvertError.
  EXPECT_THROW(c->Assign(font), EConvertError);
}

// Registration makes the class findable by name, and its factory must create a TNumIO.
TEST(NumIORegistration, RegistersOnTheVRXPage) {
  RegisterNumericInput();
  auto cls = FindComponentClass("TNumIO");
  ASSERT_TRUE(cls.has_value());
  TForm form(nullptr);
  auto made = cls->Create(&form);
  EXPECT_NE(dynamic_cast<TNumIO*>(made.get()), nullptr);
}

}  // namespace
}  // namespace vrx::controls
