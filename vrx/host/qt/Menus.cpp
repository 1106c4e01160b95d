#include "vrx/host/Menus.h"

#include "vrx/host/Dialogs.h"

namespace vrx {

TMenuItem::TMenuItem(TComponent* AOwner) : TComponent(AOwner) {}

TMenuItem* TMenuItem::Items(int32_t index) const {
  if (index < 0 || index >= Count())
    throw EListError("Menu index out of bounds (" + std::to_string(index) + ")");
  return items_[static_cast<size_t>(index)];
}

void TMenuItem::Add(TMenuItem* item) {
  if (!item) return;
  // Items without an owner become owned by this item, which frees them.
  if (!item->Owner()) InsertComponent(item);
  item->parent_ = this;
  items_.push_back(item);
}

void TMenuItem::Click() {
  if (enabled_ && OnClick) OnClick(this);
}

static std::string StripAmpersand(const std::string& s) {
  std::string out;
  for (char c : s)
    if (c != '&') out += c;
  return out;
}

TMenuItem* TMenuItem::Find(const std::string& caption) {
  for (TMenuItem* i : items_) {
    if (StripAmpersand(i->Caption()) == StripAmpersand(caption)) return i;
    if (TMenuItem* sub = i->Find(caption)) return sub;
  }
  return nullptr;
}

TPopupMenu::TPopupMenu(TComponent* AOwner) : TComponent(AOwner), items_(new TMenuItem(this)) {}

void TPopupMenu::Popup(int32_t x, int32_t y) {
  if (OnPopup) OnPopup(this);
  TDialogRequest req;
  req.kind = TDialogRequest::Popup;
  req.Menu = this;
  req.Pos = {x, y};
  TDialogAnswer a = AskDialog(req);
  if (a.Item) a.Item->Click();
}

TPopupMenu* NewPopupMenu(TComponent* Owner, const std::string& Name, TPopupAlignment Alignment,
                         bool AutoPopup, const std::vector<TMenuItem*>& Items) {
  auto* m = new TPopupMenu(Owner);
  m->SetName(Name);
  m->SetAlignment(Alignment);
  m->SetAutoPopup(AutoPopup);
  for (TMenuItem* i : Items) m->Items().Add(i);
  return m;
}

TMenuItem* NewItem(const std::string& Caption, TShortCut ShortCut, bool Checked, bool Enabled,
                   TNotifyEvent OnClick, int32_t HelpContext, const std::string& Name) {
  (void)HelpContext;
  auto* i = new TMenuItem(nullptr);
  i->SetCaption(Caption);
  i->SetShortCut(ShortCut);
  i->SetChecked(Checked);
  i->SetEnabled(Enabled);
  i->OnClick = std::move(OnClick);
  i->SetName(Name);
  return i;
}

TMenuItem* NewSubMenu(const std::string& Caption, int32_t HelpContext, const std::string& Name,
                      const std::vector<TMenuItem*>& Items) {
  TMenuItem* i = NewItem(Caption, 0, false, true, nullptr, HelpContext, Name);
  for (TMenuItem* c : Items) i->Add(c);
  return i;
}

TMenuItem* NewLine() {
  return NewItem("-", 0, false, true, nullptr, 0, "");
}

}  // namespace vrx
