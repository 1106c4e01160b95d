// Several charts showing one display list: an owner and up to four users,
// each with its own ranges, colours and axes.
#include <algorithm>

#include "vrx/chart/Chart.h"
#include "vrx/chart/ItemList_internal.h"
#include "vrx/host/Dialogs.h"

namespace vrx::chart {

namespace {

void Refuse(const char* text) {
  vrx::MessageDlg(text, vrx::mtInformation, vrx::TMsgDlgButtons{vrx::mbOK}, 0);
}

}  // namespace

TRIdidi* TRIdidi::DataUser(int32_t i) const {
  return i >= 0 && i < userCount_ ? users_[i] : nullptr;
}

void TRIdidi::SetUseDataOf(TRIdidi* other) {
  if (other == this) return Refuse("RIdidi: Cannot share data with myself");
  // Asking an owner for its own list again is no misuse: nothing to refuse.
  if (other == useDataOf_) return;
  if (userCount_ > 0)
    return Refuse("RIdidi: Cannot use foreign data. Other RIdidis are using my own data.");
  if (!other) {
    // Back to a list of its own; the owner keeps its list.
    auto fresh = std::make_shared<detail::ItemList>();
    useDataOf_->RemoveDataUser(this);
    useDataOf_ = nullptr;
    list_ = std::move(fresh);
    StyleChanged(this);
    return;
  }
  TRIdidi* owner = other->useDataOf_ ? other->useDataOf_ : other;
  // Linking to another user of the same owner leaves the link as it is.
  if (owner == useDataOf_) return;
  if (owner->userCount_ >= kMaxDataShares)
    return Refuse("RIdidi: Max. number of data shares exceeded");
  if (useDataOf_) useDataOf_->RemoveDataUser(this);
  useDataOf_ = owner;
  owner->users_[owner->userCount_++] = this;
  // This chart's own list, if it had one, goes with its last reference.
  list_ = owner->list_;
  StyleChanged(this);
}

void TRIdidi::RemoveDataUser(TRIdidi* user) {
  auto end = users_.begin() + userCount_;
  auto it = std::find(users_.begin(), end, user);
  if (it == end) return;
  std::move(it + 1, end, it);
  users_[--userCount_] = nullptr;
}

void TRIdidi::AdjustCanInfoOfSharedCharts() {
  // The group shares one list object, so the counts and links are always the
  // same for all; what must be passed on is a list that was replaced as a
  // whole (ClearGraf, loading a file).
  if (!useDataOf_ && userCount_ == 0) return;  // a chart alone: every append comes here
  TRIdidi* owner = useDataOf_ ? useDataOf_ : this;
  owner->list_ = list_;
  for (int32_t i = 0; i < owner->userCount_; ++i) owner->users_[i]->list_ = list_;
}

void TRIdidi::NotifySharingCharts() {
  // This chart has just drawn itself; the others show the same list.
  TRIdidi* owner = useDataOf_ ? useDataOf_ : this;
  if (owner != this) owner->StyleChanged(this);
  for (int32_t i = 0; i < owner->userCount_; ++i)
    if (owner->users_[i] != this) owner->users_[i]->StyleChanged(this);
}

void TRIdidi::ReleaseDataShares() {
  if (useDataOf_) {
    useDataOf_->RemoveDataUser(this);
    useDataOf_ = nullptr;
    return;
  }
  if (userCount_ == 0) return;
  // The list is handed over to the first user, which becomes the owner of
  // the others: they keep showing their data, and nothing is allocated in a
  // destructor.
  TRIdidi* heir = users_[0];
  heir->useDataOf_ = nullptr;
  for (int32_t i = 1; i < userCount_; ++i) {
    users_[i]->useDataOf_ = heir;
    heir->users_[heir->userCount_++] = users_[i];
  }
  users_.fill(nullptr);
  userCount_ = 0;
}

}  // namespace vrx::chart
