// Pop-up menus built from items, as the controls offer them on a right click.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "vrx/Export.h"
#include "vrx/host/Classes.h"
#include "vrx/host/Types.h"

VRX_API_BEGIN

namespace vrx {

using TShortCut = uint16_t;

class TMenuItem : public TComponent {
 public:
  explicit TMenuItem(TComponent* AOwner);
  const std::string& Caption() const { return caption_; }
  void SetCaption(const std::string& v) { caption_ = v; }
  bool Checked() const { return checked_; }
  void SetChecked(bool v) { checked_ = v; }
  bool Enabled() const { return enabled_; }
  void SetEnabled(bool v) { enabled_ = v; }
  bool Visible() const { return visible_; }
  void SetVisible(bool v) { visible_ = v; }
  TShortCut ShortCut() const { return shortCut_; }
  void SetShortCut(TShortCut v) { shortCut_ = v; }
  int32_t Tag() const { return tag_; }
  void SetTag(int32_t v) { tag_ = v; }
  bool IsLine() const { return caption_ == "-"; }

  int32_t Count() const { return static_cast<int32_t>(items_.size()); }
  TMenuItem* Items(int32_t index) const;
  // The item takes ownership of the child.
  void Add(TMenuItem* item);
  TMenuItem* Parent() const { return parent_; }
  // Fires OnClick when enabled.
  virtual void Click();
  // Finds an item of this subtree by caption (with '&' ignored).
  TMenuItem* Find(const std::string& caption);

  TNotifyEvent OnClick;

 private:
  std::string caption_;
  bool checked_ = false, enabled_ = true, visible_ = true;
  TShortCut shortCut_ = 0;
  int32_t tag_ = 0;
  std::vector<TMenuItem*> items_;
  TMenuItem* parent_ = nullptr;
};

enum TPopupAlignment { paLeft, paRight, paCenter };

class TPopupMenu : public TComponent {
 public:
  explicit TPopupMenu(TComponent* AOwner);
  TMenuItem& Items() { return *items_; }
  bool AutoPopup() const { return autoPopup_; }
  void SetAutoPopup(bool v) { autoPopup_ = v; }
  TPopupAlignment Alignment() const { return alignment_; }
  void SetAlignment(TPopupAlignment v) { alignment_ = v; }
  TComponent* PopupComponent() const { return popupComponent_; }
  void SetPopupComponent(TComponent* c) { popupComponent_ = c; }
  // Shows the menu at screen position (x, y) and runs the chosen item's
  // OnClick; in a window this is Qt's menu, headless the dialog handler chooses.
  void Popup(int32_t x, int32_t y);
  TNotifyEvent OnPopup;

 private:
  TMenuItem* items_;
  bool autoPopup_ = true;
  TPopupAlignment alignment_ = paLeft;
  TComponent* popupComponent_ = nullptr;
};

TPopupMenu* NewPopupMenu(TComponent* Owner, const std::string& Name, TPopupAlignment Alignment,
                         bool AutoPopup, const std::vector<TMenuItem*>& Items);
TMenuItem* NewItem(const std::string& Caption, TShortCut ShortCut, bool Checked, bool Enabled,
                   TNotifyEvent OnClick, int32_t HelpContext, const std::string& Name);
TMenuItem* NewSubMenu(const std::string& Caption, int32_t HelpContext, const std::string& Name,
                      const std::vector<TMenuItem*>& Items);
TMenuItem* NewLine();

}  // namespace vrx

VRX_API_END
