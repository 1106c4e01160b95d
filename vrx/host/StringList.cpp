/*
 * Implements TStringList over a vector of text/object pairs, using byte-wise comparisons that fold
 * only ASCII letters. Every edit is framed by Changing and Changed, and BeginUpdate/EndUpdate
 * counting collapses a batch into one OnChanging and one deferred base-class Changed. Sorted lists
 * keep their order by placing lines through Find and by refusing positional edits. Sorting is a
 * merge sort over item indexes that moves items only at the end. The text, comma and name=value
 * views rebuild the list with Clear and Add inside an update bracket.
 */
#include "vrx/host/StringList.h"

#include <algorithm>

#include "vrx/host/Streams.h"

namespace vrx {

namespace {

// Only 'A'..'Z' are folded, by adding 32 ('A', 65, becomes 'a', 97); bytes of 128 and above are
// returned unchanged.
unsigned char Lower(char c) {
  const auto u = static_cast<unsigned char>(c);
  return u >= 'A' && u <= 'Z' ? static_cast<unsigned char>(u + 32) : u;
}

// Compares unsigned bytes up to the shorter length, and then a proper prefix sorts first: "ab" <
// "abc", and byte 0xE9 sorts after 'z'.
int32_t CompareBytes(const std::string& a, const std::string& b, bool foldCase) {
  const size_t n = std::min(a.size(), b.size());
  for (size_t i = 0; i < n; ++i) {
    const unsigned char x = foldCase ? Lower(a[i]) : static_cast<unsigned char>(a[i]);
    const unsigned char y = foldCase ? Lower(b[i]) : static_cast<unsigned char>(b[i]);
    if (x != y) return x < y ? -1 : 1;
  }
  if (a.size() == b.size()) return 0;
  return a.size() < b.size() ? -1 : 1;
}

// Bytes 0 to 32 count, so space, tab, CR and LF are all blanks; the unsigned cast keeps bytes of
// 128 and above out.
bool IsBlankOrControl(char c) {
  return static_cast<unsigned char>(c) <= ' ';
}

}  // namespace

int32_t CompareText(const std::string& S1, const std::string& S2) {
  return CompareBytes(S1, S2, true);
}

// ---- notification -------------------------------------------------------

void TStringList::Changing() {
  // Inside a bracket only the first Changing fires OnChanging, and it fires at once; later calls
  // are swallowed until the outermost EndUpdate resets the flag.
  if (updateCount_ > 0) {
    if (changingInUpdate_) return;
    changingInUpdate_ = true;
  }
  if (OnChanging) OnChanging(this);
}

void TStringList::Changed() {
  // Inside a bracket the change is only recorded, and EndUpdate fires the notification once.
  if (updateCount_ > 0) {
    changedInUpdate_ = true;
    return;
  }
  TPersistent::Changed();
}

void TStringList::BeginUpdate() {
  if (updateCount_ == 0) {
    changedInUpdate_ = false;
    changingInUpdate_ = false;
  }
  ++updateCount_;
}

void TStringList::EndUpdate() {
  if (updateCount_ == 0) return;
  // Only the outermost EndUpdate notifies, and only if a change was recorded, so an empty bracket
  // stays silent. An unmatched EndUpdate is ignored.
  if (--updateCount_ == 0 && changedInUpdate_) {
    changedInUpdate_ = false;
    changingInUpdate_ = false;
    TPersistent::Changed();
  }
}

// ---- items --------------------------------------------------------------

void TStringList::CheckIndex(int32_t Index) const {
  if (Index < 0 || Index >= Count())
    throw EListError("List index out of bounds (" + std::to_string(Index) + ")");
}

int32_t TStringList::Compare(const std::string& a, const std::string& b) const {
  return CompareBytes(a, b, !caseSensitive_);
}

const std::string& TStringList::Strings(int32_t Index) const {
  CheckIndex(Index);
  return items_[Index].text;
}

void TStringList::SetStrings(int32_t Index, const std::string& S) {
  // New text could break the sorted order, so this is refused; SetObjects stays allowed because
  // objects do not affect the order.
  if (sorted_) throw EListError("Operation not allowed on sorted string list");
  CheckIndex(Index);
  Changing();
  items_[Index].text = S;
  Changed();
}

TObject* TStringList::Objects(int32_t Index) const {
  CheckIndex(Index);
  return items_[Index].object;
}

void TStringList::SetObjects(int32_t Index, TObject* AObject) {
  CheckIndex(Index);
  Changing();
  items_[Index].object = AObject;
  Changed();
}

// Does no bounds check. AddObject derives Index itself and InsertObject checks it against
// 0..Count.
void TStringList::InsertItem(int32_t Index, const std::string& S, TObject* AObject) {
  Changing();
  items_.insert(items_.begin() + Index, Item{S, AObject});
  Changed();
}

int32_t TStringList::Add(const std::string& S) {
  return AddObject(S, nullptr);
}

int32_t TStringList::AddObject(const std::string& S, TObject* AObject) {
  // An unsorted list appends at Count. On a sorted list Find overwrites index with the sorted
  // place: "c" added to a,b,d gets index 2.
  int32_t index = Count();
  if (sorted_) {
    // Under dupAccept an equal line is inserted before its equals. When dupIgnore returns or
    // dupError raises, the list is unchanged and nothing is notified.
    if (Find(S, index)) {
      if (duplicates_ == dupIgnore) return index;
      if (duplicates_ == dupError) throw EListError("String list does not allow duplicates");
    }
  }
  InsertItem(index, S, AObject);
  return index;
}

void TStringList::AddStrings(const TStringList& Strings) {
  // Copy first: Strings may be this list.
  const std::vector<Item> source = Strings.items_;
  // The bracket turns the adds into one notification pair, and the catch keeps the update count
  // balanced when an add throws. Lines added before the throw stay.
  BeginUpdate();
  try {
    for (const Item& item : source) AddObject(item.text, item.object);
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
}

void TStringList::Insert(int32_t Index, const std::string& S) {
  InsertObject(Index, S, nullptr);
}

void TStringList::InsertObject(int32_t Index, const std::string& S, TObject* AObject) {
  if (sorted_) throw EListError("Operation not allowed on sorted string list");
  if (Index < 0 || Index > Count())
    throw EListError("List index out of bounds (" + std::to_string(Index) + ")");
  InsertItem(Index, S, AObject);
}

void TStringList::Delete(int32_t Index) {
  CheckIndex(Index);
  Changing();
  // Only the item is erased; the attached object pointer is not deleted.
  items_.erase(items_.begin() + Index);
  Changed();
}

void TStringList::Clear() {
  // Clearing an empty list sends no notifications.
  if (items_.empty()) return;
  Changing();
  items_.clear();
  Changed();
}

void TStringList::Exchange(int32_t Index1, int32_t Index2) {
  CheckIndex(Index1);
  CheckIndex(Index2);
  Changing();
  std::swap(items_[Index1], items_[Index2]);
  Changed();
}

void TStringList::Move(int32_t CurIndex, int32_t NewIndex) {
  if (CurIndex == NewIndex) return;
  if (sorted_) throw EListError("Operation not allowed on sorted string list");
  CheckIndex(CurIndex);
  CheckIndex(NewIndex);
  Changing();
  // Both indexes are checked against the old Count, so after the erase NewIndex is at most the new
  // size and the item ends up at NewIndex: Move(0, 2) on a,b,c gives b,c,a.
  Item item = std::move(items_[CurIndex]);
  items_.erase(items_.begin() + CurIndex);
  items_.insert(items_.begin() + NewIndex, std::move(item));
  Changed();
}

// ---- searching and sorting ----------------------------------------------

bool TStringList::Find(const std::string& S, int32_t& Index) const {
  int32_t lo = 0;
  int32_t hi = Count() - 1;
  bool found = false;
  while (lo <= hi) {
    const int32_t mid = lo + (hi - lo) / 2;
    const int32_t c = Compare(items_[mid].text, S);
    if (c < 0) {
      lo = mid + 1;
    } else {
      hi = mid - 1;
      if (c == 0) {
        found = true;
        // Equal lines stand side by side only under dupAccept; then go on to
        // the first of them.
        if (duplicates_ != dupAccept) lo = mid;
      }
    }
  }
  // For a,b,d searched for "c": mid 1 ("b" < "c") sets lo to 2, mid 2 ("d" > "c") sets hi to 1, so
  // Index is 2 and the result is false.
  Index = lo;
  return found;
}

int32_t TStringList::IndexOf(const std::string& S) const {
  // Binary search is used only on a sorted list; otherwise a linear scan returns the first match.
  if (sorted_) {
    int32_t index;
    return Find(S, index) ? index : -1;
  }
  for (int32_t i = 0; i < Count(); ++i)
    if (Compare(items_[i].text, S) == 0) return i;
  return -1;
}

int32_t TStringList::IndexOfObject(const TObject* AObject) const {
  for (int32_t i = 0; i < Count(); ++i)
    if (items_[i].object == AObject) return i;
  return -1;
}

void TStringList::SetSorted(bool Value) {
  if (Value == sorted_) return;
  // Sorting happens before the flag is set. Turning sorting off keeps the current order. Sorting
  // removes no duplicates, whatever Duplicates says.
  if (Value) Sort();
  sorted_ = Value;
}

void TStringList::SetCaseSensitive(bool Value) {
  if (Value == caseSensitive_) return;
  caseSensitive_ = Value;
  // The order depends on the comparison, so a sorted list is re-sorted under the new case rule.
  if (sorted_) Sort();
}

void TStringList::SortItems(const TStringListSortCompare& Compare) {
  const int32_t n = Count();
  if (n < 2) return;
  // Merge sort of item indexes: each step only reads positions it owns, so
  // any answer of Compare keeps the permutation valid.
  std::vector<int32_t> order(n), scratch(n);
  for (int32_t i = 0; i < n; ++i) order[i] = i;
  // Bottom-up passes merge runs of width 1, 2, 4 and so on. For n = 5 there are three passes, and
  // the last merges positions 0..3 with position 4.
  for (int32_t width = 1; width < n; width *= 2) {
    for (int32_t lo = 0; lo < n; lo += 2 * width) {
      const int32_t mid = std::min(lo + width, n);
      const int32_t hi = std::min(lo + 2 * width, n);
      int32_t a = lo, b = mid, k = lo;
      while (a < mid && b < hi)
        scratch[k++] = Compare(*this, order[b], order[a]) < 0 ? order[b++] : order[a++];
      while (a < mid) scratch[k++] = order[a++];
      while (b < hi) scratch[k++] = order[b++];
    }
    order.swap(scratch);
  }
  std::vector<Item> sorted;
  sorted.reserve(n);
  // Items move only here, after every comparison, so an exception from Compare leaves items_ as it
  // was.
  for (int32_t i : order) sorted.push_back(std::move(items_[i]));
  items_ = std::move(sorted);
}

void TStringList::Sort() {
  CustomSort([](TStringList& list, int32_t i, int32_t j) {
    // Indexing items_ with the given indexes works because SortItems moves no item until all
    // comparing is over.
    return list.Compare(list.items_[i].text, list.items_[j].text);
  });
}

void TStringList::CustomSort(const TStringListSortCompare& Compare) {
  // With fewer than two lines or an empty function, nothing happens and nothing is notified.
  if (Count() < 2 || !Compare) return;
  Changing();
  SortItems(Compare);
  Changed();
}

// ---- text views ---------------------------------------------------------

std::string TStringList::Text() const {
  std::string out;
  for (const Item& item : items_) {
    out += item.text;
    // The break follows every line, including the last: a,b gives "a\r\nb\r\n", and an empty list
    // gives an empty string.
    out += lineBreak_;
  }
  return out;
}

void TStringList::SetText(const std::string& Value) {
  BeginUpdate();
  try {
    // Add applies Sorted and Duplicates, so the lines of a sorted list land in order, and repeated
    // lines may be dropped or raise.
    Clear();
    size_t start = 0;
    const size_t n = Value.size();
    while (start < n) {
      size_t end = start;
      while (end < n && Value[end] != '\r' && Value[end] != '\n') ++end;
      Add(Value.substr(start, end - start));
      // CR LF counts as one break, and any other CR or LF as one: "a\n\nb" gives a, "" and b,
      // while "a\r\n" gives only a.
      if (end < n) end += Value[end] == '\r' && end + 1 < n && Value[end + 1] == '\n' ? 2 : 1;
      start = end;
    }
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
}

std::string TStringList::CommaText() const {
  std::string out;
  for (int32_t i = 0; i < Count(); ++i) {
    if (i > 0) out += ',';
    const std::string& s = items_[i].text;
    // The lines a b, x, an empty line and say "hi" give "a b",x,"","say ""hi""". Bytes of 128 and
    // above never force quotes.
    const bool quote = s.empty() || std::any_of(s.begin(), s.end(), [](char c) {
                         return IsBlankOrControl(c) || c == ',' || c == '"';
                       });
    if (!quote) {
      out += s;
      continue;
    }
    out += '"';
    for (char c : s) {
      if (c == '"') out += '"';
      out += c;
    }
    out += '"';
  }
  return out;
}

void TStringList::SetCommaText(const std::string& Value) {
  BeginUpdate();
  try {
    Clear();
    const size_t n = Value.size();
    size_t p = 0;
    while (p < n && IsBlankOrControl(Value[p])) ++p;
    while (p < n) {
      std::string item;
      if (Value[p] == '"') {
        ++p;
        // A quote with no closing partner takes the rest of the text as the item.
        while (p < n) {
          if (Value[p] == '"') {
            if (p + 1 < n && Value[p + 1] == '"') {
              item += '"';
              p += 2;
              continue;
            }
            ++p;
            break;
          }
          item += Value[p++];
        }
      } else {
        while (p < n && !IsBlankOrControl(Value[p]) && Value[p] != ',') item += Value[p++];
      }
      // A blank ends an unquoted item, so "a b" gives two items; text right after a closing quote
      // starts a new item.
      Add(item);
      while (p < n && IsBlankOrControl(Value[p])) ++p;
      // At most one comma is taken per item: "a,,b" gives a, "" and b, while the trailing comma in
      // "a," adds nothing.
      if (p < n && Value[p] == ',') {
        ++p;
        while (p < n && IsBlankOrControl(Value[p])) ++p;
      }
    }
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
}

std::string TStringList::Names(int32_t Index) const {
  const std::string& s = Strings(Index);
  const size_t eq = s.find('=');
  // The split is at the first '=': "k=v=w" has name k and value v=w.
  return eq == std::string::npos ? std::string() : s.substr(0, eq);
}

std::string TStringList::ValueFromIndex(int32_t Index) const {
  const std::string& s = Strings(Index);
  const size_t eq = s.find('=');
  return eq == std::string::npos ? std::string() : s.substr(eq + 1);
}

int32_t TStringList::IndexOfName(const std::string& Name) const {
  for (int32_t i = 0; i < Count(); ++i) {
    const std::string& s = items_[i].text;
    const size_t eq = s.find('=');
    // Lines without '=' never match, not even an empty Name; the comparison follows CaseSensitive.
    if (eq != std::string::npos && Compare(s.substr(0, eq), Name) == 0) return i;
  }
  return -1;
}

std::string TStringList::Values(const std::string& Name) const {
  const int32_t i = IndexOfName(Name);
  return i < 0 ? std::string() : ValueFromIndex(i);
}

void TStringList::SetValues(const std::string& Name, const std::string& Value) {
  const int32_t i = IndexOfName(Name);
  // An empty Value deletes the first matching line, or does nothing when there is none.
  if (Value.empty()) {
    if (i >= 0) Delete(i);
    return;
  }
  if (i < 0) {
    Add(Name + "=" + Value);
  } else if (sorted_) {
    // The name keeps the line's place in the order, so it may be rewritten
    // in place.
    Changing();
    // Written directly because SetStrings refuses sorted lists.
    items_[i].text = Name + "=" + Value;
    Changed();
  } else {
    SetStrings(i, Name + "=" + Value);
  }
}

// ---- files and streams --------------------------------------------------

void TStringList::LoadFromStream(TStream& Stream) {
  // Read until the stream gives no more rather than trusting Size minus
  // Position, which need not be meaningful at every position.
  std::string text;
  char chunk[64 * 1024];
  // A Read result of zero or less ends the loop, and the bytes gathered so far are kept.
  for (int64_t n; (n = Stream.Read(chunk, sizeof chunk)) > 0;)
    text.append(chunk, static_cast<size_t>(n));
  SetText(text);
}

void TStringList::SaveToStream(TStream& Stream) const {
  const std::string text = Text();
  Stream.WriteBuffer(text.data(), static_cast<int64_t>(text.size()));
}

void TStringList::LoadFromFile(const std::string& FileName) {
  // TFileStream ignores the share flag, and the stream is destroyed when this method returns or
  // throws.
  TFileStream file(FileName, fmOpenRead | fmShareDenyWrite);
  LoadFromStream(file);
}

void TStringList::SaveToFile(const std::string& FileName) const {
  const std::string text = Text();
  // The whole text, with this list's LineBreak, goes to the file in one buffer.
  detail::SaveBytesToFile(FileName, text.data(), text.size());
}

void TStringList::Assign(const TPersistent& Source) {
  const auto* other = dynamic_cast<const TStringList*>(&Source);
  if (!other) {
    TPersistent::Assign(Source);
    return;
  }
  // Without this return, Clear would empty the source before AddStrings copied it.
  if (other == this) return;
  BeginUpdate();
  try {
    Clear();
    // Lines go through AddObject under this list's own Sorted and Duplicates, so a sorted
    // dupIgnore target drops repeated lines. The same object pointers are stored.
    AddStrings(*other);
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
}

}  // namespace vrx
