// The directory tree: reading and sorting subdirectory names, building the
// outline, lazy expansion and the selected directory.
#include "vrx/controls/DirectoryTree.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "vrx/host/Dialogs.h"
#include "vrx/host/Utf8.h"

namespace vrx::controls {

namespace fs = std::filesystem;

// What an item of the tree knows beyond its shown text: its name on disk,
// and whether its subdirectories have been added.
struct TDirTree::ItemRecord {
  std::string name;
  bool loaded = false;
};

namespace {

char CaseChar(char ch, TTxtCase t) {
  if (t == tcLower && ch >= 'A' && ch <= 'Z') return static_cast<char>(ch - 'A' + 'a');
  if (t == tcUpper && ch >= 'a' && ch <= 'z') return static_cast<char>(ch - 'a' + 'A');
  return ch;
}

std::string Normalised(const std::string& root) {
  std::error_code ec;
  fs::path p = fs::absolute(fs::path(root), ec);
  if (ec) p = fs::path(root);
  std::string s = p.lexically_normal().string();
  while (s.size() > 1 && s.back() == '/') s.pop_back();
  return s;
}

std::string Join(const std::string& dir, const std::string& name) {
  if (!dir.empty() && dir.back() == '/') return dir + name;
  return dir + "/" + name;
}

}  // namespace

TDirTree::TDirTree(TComponent* AOwner) : TCustomOutline(AOwner) {
  // Directories not read yet look like closed folders.
  SetPictureLeaf(PictureClosed());
  TOutlineOptions o = Options();
  o.Exclude(ooDrawTreeRoot);
  o.Include(ooStretchBitmaps);
  SetOptions(o);
  SetOutlineStyle(osTreePictureText);
  SetItemSeparator("/");
  names_.reserve(kMaxDirs);
}

TDirTree::~TDirTree() = default;

std::string TDirTree::Shown(const std::string& name) const {
  std::string s = Utf8Cut(name, kNameLength);
  for (char& ch : s) ch = CaseChar(ch, txtCase_);
  return s;
}

void TDirTree::LoadDirNamesAndSort(const std::string& Path) {
  names_.clear();
  std::error_code ec;
  // An unreadable or vanished directory simply has no subdirectories.
  fs::directory_iterator it(fs::path(Path), fs::directory_options::skip_permission_denied, ec);
  bool full = false;
  for (; !ec && it != fs::directory_iterator(); it.increment(ec)) {
    std::string name = it->path().filename().string();
    if (name.empty() || name[0] == '.') continue;
    std::error_code statError;
    // Follows links: a link to a directory is listed like one, a broken or
    // looping link is not.
    if (!it->is_directory(statError) || statError) continue;
    if (static_cast<int32_t>(names_.size()) >= kMaxDirs - 1) {
      full = true;
      break;
    }
    names_.emplace_back(Shown(name), std::move(name));
  }
  if (full) {
    names_.clear();
    throw EVRXDirtreeError("DIRTREE: too many directories in tree");
  }
  // By the shown bytes; names that show alike keep the order of their real names.
  std::sort(names_.begin(), names_.end());
}

TDirTree::ItemRecord* TDirTree::RecordOf(TOutlineNode& n) const {
  void* d = n.Data();
  return ownRecords_.count(d) ? static_cast<ItemRecord*>(d) : nullptr;
}

std::string TDirTree::PathOf(TOutlineNode& n) const {
  ItemRecord* r = RecordOf(n);
  const std::string& name = r ? r->name : n.Text();
  if (!n.Parent()) return name;
  return Join(PathOf(*n.Parent()), name);
}

std::string TDirTree::ItemPath(int32_t Index) {
  return PathOf(Items(Index));
}

void TDirTree::AddNames(int32_t parent) {
  BeginUpdate();
  try {
    for (auto& [shown, name] : names_) {
      auto rec = std::make_unique<ItemRecord>();
      rec->name = name;
      ownRecords_.insert(rec.get());
      AddChildObject(parent, shown, rec.get());
      records_.push_back(std::move(rec));
    }
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
}

void TDirTree::BuildMainTree() {
  const std::string root = drive_;
  LoadDirNamesAndSort(root);
  BeginUpdate();
  Clear();
  records_.clear();
  ownRecords_.clear();
  auto rec = std::make_unique<ItemRecord>();
  rec->name = root;
  rec->loaded = true;
  ownRecords_.insert(rec.get());
  const int32_t top = AddObject(0, root, rec.get());
  records_.push_back(std::move(rec));
  EndUpdate();
  if (!names_.empty()) AddNames(top);
  Change();
}

void TDirTree::SetDrive(const std::string& Root) {
  if (Root.empty()) return;
  const std::string root = Normalised(Root);
  if (!drive_.empty() && root == drive_) return;
  std::error_code ec;
  if (!fs::is_directory(fs::path(root), ec))
    throw EInOutError("DIRTREE: cannot open directory " + root, 3);
  // Drive and the selection change only together with the tree, so that
  // Drive never names a root the tree does not show.
  const std::string oldDrive = drive_, oldSelected = selectedDir_;
  drive_ = root;
  selectedDir_ = root;
  try {
    BuildMainTree();
  } catch (...) {
    drive_ = oldDrive;
    selectedDir_ = oldSelected;
    throw;
  }
  FullExpand();
}

void TDirTree::SetTextCase(TTxtCase t) {
  if (t == txtCase_ || t > tcUpper) return;
  txtCase_ = t;
  // Shown texts come from the names on disk, so every case can be had back.
  BeginUpdate();
  const int32_t count = ItemCount();
  for (int32_t i = 1; i <= count; ++i) {
    TOutlineNode& n = Items(i);
    ItemRecord* r = RecordOf(n);
    if (r && n.Parent()) n.SetText(Shown(r->name));
  }
  EndUpdate();
}

void TDirTree::InitialSetup() {
  if (drive_.empty())
    drive_.assign(1, '/');  // (assigning the literal trips a false -Wrestrict in GCC 12)
  selectedDir_ = drive_;
  BuildMainTree();
  FullExpand();
}

void TDirTree::ReloadRootTree() {
  selectedDir_ = drive_;
  BuildMainTree();
  FullExpand();
}

void TDirTree::Loaded() {
  TCustomOutline::Loaded();
  InitialSetup();
}

void TDirTree::Expand(int32_t Index) {
  TOutlineNode& n = Items(Index);
  ItemRecord* r = RecordOf(n);
  if (!r || !r->loaded) {
    LoadDirNamesAndSort(PathOf(n));
    if (!names_.empty()) {
      if (r) r->loaded = true;
      AddNames(Index);
    }
  }
  TCustomOutline::Expand(Index);
}

void TDirTree::Click() {
  TCustomOutline::Click();
  const int32_t sel = SelectedItem();
  if (sel == 0) return;
  selectedDir_ = ItemPath(sel);
  Change();
}

void TDirTree::Change() {
  if (OnChange) OnChange(this);
}

template <class F>
void TDirTree::Guarded(F&& f) {
  try {
    f();
  } catch (const EVRXDirtreeError& e) {
    ShowMessage(e.Message());
  }
}

void TDirTree::MouseDown(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) {
  Guarded([&] { TCustomOutline::MouseDown(Button, Shift, X, Y); });
}

void TDirTree::KeyDown(uint16_t& Key, TShiftState Shift) {
  Guarded([&] { TCustomOutline::KeyDown(Key, Shift); });
}

void TDirTree::KeyPress(char& Key) {
  Guarded([&] { TCustomOutline::KeyPress(Key); });
}

void RegisterDirectoryTree() {
  vrx::RegisterComponents("VRX", {vrx::ComponentClass<TDirTree>("TDirTree")});
}

}  // namespace vrx::controls
