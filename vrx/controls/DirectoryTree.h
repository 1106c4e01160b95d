// A directory tree: an outline of the directories below one root directory.
// The root is the single top-level item; its subdirectories are read when
// the tree is built, those of any other directory the first time it is
// expanded. Clicking an item makes its path the selected directory.
//
// What other platforms call a drive is here a root directory: "/" for the
// whole file system, or any directory (a mount point, a project folder)
// given by path.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

#include "vrx/Export.h"
#include "vrx/host/Outline.h"
#include "vrx/host/SysUtils.h"

VRX_API_BEGIN

namespace vrx::controls {

class EVRXDirtreeError : public vrx::Exception {
 public:
  using Exception::Exception;
};

// How directory names are cased for display (ASCII letters only; other
// bytes are shown as read).
enum TTxtCase : uint8_t { tcNochange, tcLower, tcUpper };

class TDirTree : public vrx::TCustomOutline {
 public:
  explicit TDirTree(vrx::TComponent* AOwner);
  ~TDirTree() override;

  // A directory with this many subdirectories or more cannot be shown.
  static constexpr int32_t kMaxDirs = 1900;
  // Names are shown cut to this many bytes (never inside a UTF-8 character).
  static constexpr size_t kNameLength = 32;

  // The root directory; empty until set. Setting a directory that does not
  // exist raises EInOutError and changes nothing; setting the current root
  // again does nothing (ReloadRootTree reads it anew).
  const std::string& Drive() const { return drive_; }
  void SetDrive(const std::string& Root);
  TTxtCase TxtCase() const { return txtCase_; }
  // Shows every item's name in the new case.
  void SetTextCase(TTxtCase t);
  // The path of the clicked directory, or the root after the tree is built.
  const std::string& SelectedDir() const { return selectedDir_; }

  // Reads the subdirectory names of Path into the name buffer, sorted by
  // their shown form. Raises EVRXDirtreeError when there are kMaxDirs or
  // more. A directory that cannot be read gives no names.
  void LoadDirNamesAndSort(const std::string& Path);
  int32_t NameCount() const { return static_cast<int32_t>(names_.size()); }
  // Name i of the buffer as shown (cased and cut); 0-based, empty outside
  // 0..NameCount()-1.
  std::string Names(int32_t i) const {
    return i >= 0 && i < NameCount() ? names_[static_cast<size_t>(i)].first : std::string();
  }

  // Rebuilds the whole outline for the root; on failure it keeps what it showed.
  void BuildMainTree();
  // Chooses the root "/" if none is set, then builds the tree and opens the root.
  void InitialSetup();
  // Reads the tree anew from the root and opens the root.
  void ReloadRootTree();

  // The path on disk of item Index (the shown texts may be cased or cut).
  std::string ItemPath(int32_t Index);

 protected:
  void Loaded() override;
  // Reads the item's subdirectories on its first expansion.
  void Expand(int32_t Index) override;
  void Click() override;
  // Fires OnChange.
  virtual void Change();

  // A directory too large to show, met while the user expands, is reported
  // in a message box instead of leaving the event handler as an exception.
  void MouseDown(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) override;
  void KeyDown(uint16_t& Key, TShiftState Shift) override;
  void KeyPress(char& Key) override;

 private:
  struct ItemRecord;
  ItemRecord* RecordOf(vrx::TOutlineNode& n) const;
  std::string PathOf(vrx::TOutlineNode& n) const;
  std::string Shown(const std::string& name) const;
  void AddNames(int32_t parent);
  template <class F>
  void Guarded(F&& f);

  std::string drive_, selectedDir_;
  TTxtCase txtCase_ = tcLower;
  // (shown name, name on disk) of the last directory read.
  std::vector<std::pair<std::string, std::string>> names_;
  std::vector<std::unique_ptr<ItemRecord>> records_;
  std::unordered_set<const void*> ownRecords_;
};

// Registers TDirTree on the palette page "VRX".
void RegisterDirectoryTree();

}  // namespace vrx::controls

VRX_API_END
