// TStringList: an indexed list of texts, each with an attached object
// pointer, optionally kept sorted, with the usual text views (Text,
// CommaText, name=value pairs) and file and stream round trips.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "vrx/host/Classes.h"
#include "vrx/host/SysUtils.h"

namespace vrx {

class TStream;

// The line break written by the library's text writers (TStringList::Text,
// SaveToFile, TTextFile::WriteLn). Fixed to CR LF so that files are the
// same bytes on every platform; every reader accepts CR LF, LF and a lone CR.
inline constexpr const char* sLineBreak = "\r\n";

enum TDuplicates { dupIgnore, dupAccept, dupError };

class TStringList;
// Negative, 0 or positive as item Index1 sorts before, with or after Index2.
using TStringListSortCompare =
    std::function<int32_t(TStringList& List, int32_t Index1, int32_t Index2)>;

// Compares ignoring the case of ASCII letters; other bytes compare by value.
int32_t CompareText(const std::string& S1, const std::string& S2);

class TStringList : public TPersistent {
 public:
  TStringList() = default;

  // Fired around every change, at most once per BeginUpdate/EndUpdate bracket.
  TNotifyEvent OnChanging;
  // (OnChange is inherited from TPersistent.)

  int32_t Count() const { return static_cast<int32_t>(items_.size()); }
  // Bad indexes raise EListError "List index out of bounds (i)".
  const std::string& Strings(int32_t Index) const;
  void SetStrings(int32_t Index, const std::string& S);
  TObject* Objects(int32_t Index) const;
  void SetObjects(int32_t Index, TObject* AObject);

  // Returns the index of the new line. On a sorted list the line goes to
  // its sorted place and Duplicates decides about an equal line: dupIgnore
  // returns the existing index, dupError raises EListError.
  int32_t Add(const std::string& S);
  int32_t AddObject(const std::string& S, TObject* AObject);
  void AddStrings(const TStringList& Strings);
  // Not allowed on a sorted list (EListError). Index may be Count.
  void Insert(int32_t Index, const std::string& S);
  void InsertObject(int32_t Index, const std::string& S, TObject* AObject);
  void Delete(int32_t Index);
  void Clear();
  void Exchange(int32_t Index1, int32_t Index2);
  // Moves the line at CurIndex to NewIndex; not allowed on a sorted list.
  void Move(int32_t CurIndex, int32_t NewIndex);

  // -1 when absent. Comparison follows CaseSensitive.
  int32_t IndexOf(const std::string& S) const;
  int32_t IndexOfObject(const TObject* AObject) const;
  // Binary search of a sorted list: true when found; Index receives the
  // position of the line or where it would be inserted.
  bool Find(const std::string& S, int32_t& Index) const;

  bool Sorted() const { return sorted_; }
  void SetSorted(bool Value);
  TDuplicates Duplicates() const { return duplicates_; }
  void SetDuplicates(TDuplicates Value) { duplicates_ = Value; }
  // Off by default: sorting, IndexOf, Find and names ignore the case of
  // ASCII letters.
  bool CaseSensitive() const { return caseSensitive_; }
  void SetCaseSensitive(bool Value);

  void Sort();
  // Stable merge sort; Compare is called with the indexes the items had
  // before the sort started, so it may read the list while sorting. A
  // comparison that is not a consistent order still ends with every item
  // present once.
  void CustomSort(const TStringListSortCompare& Compare);

  // Each line followed by LineBreak (CR LF by default).
  std::string Text() const;
  // Splits at CR LF, LF or a lone CR; a final line break adds no empty line.
  void SetText(const std::string& Value);
  const std::string& LineBreak() const { return lineBreak_; }
  void SetLineBreak(const std::string& Value) { lineBreak_ = Value; }

  // Lines joined by ','; a line that is empty or holds a blank, a control
  // character, ',' or '"' is quoted with '"' and inner quotes doubled.
  std::string CommaText() const;
  // Items are separated by ',' or by blanks and control characters outside
  // quotes; a quoted item may hold anything, with '""' standing for '"'.
  void SetCommaText(const std::string& Value);

  // Lines of the form name=value. Names(i) is the part before the first
  // '=' (empty for a line without one).
  std::string Names(int32_t Index) const;
  std::string ValueFromIndex(int32_t Index) const;
  int32_t IndexOfName(const std::string& Name) const;
  // The value of the first line whose name matches; empty when none.
  std::string Values(const std::string& Name) const;
  // Replaces the value, adds a line for a new name, and deletes the line
  // when Value is empty.
  void SetValues(const std::string& Name, const std::string& Value);

  // Raise EFOpenError / EFCreateError when the file cannot be had.
  // SaveToFile replaces the file whole: after EFCreateError or EWriteError
  // (a full disk, say) the old file is as it was.
  void LoadFromFile(const std::string& FileName);
  void SaveToFile(const std::string& FileName) const;
  // From the stream's position to its end / the Text at its position.
  void LoadFromStream(TStream& Stream);
  void SaveToStream(TStream& Stream) const;

  void BeginUpdate();
  void EndUpdate();
  int32_t UpdateCount() const { return updateCount_; }

  // Copies lines and objects of another TStringList; the sort and duplicate
  // settings are kept. Other sources are refused with EConvertError.
  void Assign(const TPersistent& Source) override;

 protected:
  void Changed() override;
  void Changing();

 private:
  struct Item {
    std::string text;
    TObject* object = nullptr;
  };
  void CheckIndex(int32_t Index) const;
  int32_t Compare(const std::string& a, const std::string& b) const;
  void InsertItem(int32_t Index, const std::string& S, TObject* AObject);
  void SortItems(const TStringListSortCompare& Compare);

  std::vector<Item> items_;
  bool sorted_ = false;
  bool caseSensitive_ = false;
  TDuplicates duplicates_ = dupIgnore;
  std::string lineBreak_ = sLineBreak;
  int32_t updateCount_ = 0;
  bool changedInUpdate_ = false;
  bool changingInUpdate_ = false;
};

}  // namespace vrx
