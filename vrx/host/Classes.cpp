/*
 * Keeps a tree of owned components and a process-wide registry of component classes. Each
 * component holds its owner and a list of owned components; inserting, removing and destroying
 * keep both sides in step. Loading and design flags pass down the tree recursively. Registration
 * functions share one function-local registry guarded by a mutex.
 */
#include "vrx/host/Classes.h"

#include <algorithm>
#include <cctype>
#include <mutex>

namespace vrx {

void TPersistent::Assign(const TPersistent& Source) {
  (void)Source;
  // The base refuses every source, so a type that supports copying must override Assign.
  throw EConvertError("Cannot assign this object");
}

void TPersistent::Changed() {
  if (OnChange) OnChange(this);
}

TComponent::TComponent(TComponent* AOwner) {
  if (AOwner) AOwner->InsertComponent(this);
}

// Owned components are deleted last-first, and each one's owner_ is cleared first so its
// destructor does not call RemoveComponent and change components_ during this loop.
TComponent::~TComponent() {
  state_.Include(csDestroying);
  while (!components_.empty()) {
    TComponent* last = components_.back();
    components_.pop_back();
    last->owner_ = nullptr;
    delete last;
  }
  if (owner_) owner_->RemoveComponent(this);
}

// Names are unique among siblings, compared case-insensitively through FindComponent, so "Edit1"
// and "EDIT1" clash; empty names may repeat.
void TComponent::SetName(const std::string& value) {
  if (value == name_) return;
  if (owner_ && !value.empty()) {
    TComponent* other = owner_->FindComponent(value);
    if (other && other != this) throw Exception("A component named " + value + " already exists");
  }
  name_ = value;
}

TComponent* TComponent::Components(int32_t index) const {
  if (index < 0 || index >= ComponentCount())
    throw EListError("List index out of bounds (" + std::to_string(index) + ")");
  return components_[static_cast<size_t>(index)];
}

TComponent* TComponent::FindComponent(const std::string& name) const {
  if (name.empty()) return nullptr;
  for (TComponent* c : components_) {
    if (c->name_.size() == name.size() &&
        std::equal(name.begin(), name.end(), c->name_.begin(), [](char a, char b) {
          return std::tolower(uint8_t(a)) == std::tolower(uint8_t(b));
        }))
      return c;
  }
  return nullptr;
}

void TComponent::SetDesigning(bool value) {
  if (value)
    state_.Include(csDesigning);
  else
    state_.Exclude(csDesigning);
  for (TComponent* c : components_) c->SetDesigning(value);
}

void TComponent::BeginLoading() {
  state_.Include(csLoading);
  state_.Include(csReading);
  for (TComponent* c : components_) c->BeginLoading();
}

void TComponent::EndLoading() {
  state_.Exclude(csReading);
  // Loaded runs only while csLoading is still set, and the base Loaded clears it, so a second
  // EndLoading without BeginLoading does not call Loaded again.
  if (state_.Contains(csLoading)) Loaded();
  // A copy: Loaded may create or free owned components.
  std::vector<TComponent*> owned = components_;
  for (TComponent* c : owned)
    if (std::find(components_.begin(), components_.end(), c) != components_.end()) c->EndLoading();
}

void TComponent::Loaded() {
  state_.Exclude(csLoading);
}

// Null and self are ignored; a component already owned elsewhere is moved here and takes the
// designing flag of its new owner.
void TComponent::InsertComponent(TComponent* c) {
  if (!c || c == this) return;
  if (c->owner_) c->owner_->RemoveComponent(c);
  c->owner_ = this;
  if (state_.Contains(csDesigning)) c->state_.Include(csDesigning);
  components_.push_back(c);
}

void TComponent::RemoveComponent(TComponent* c) {
  // Components owned by another component are left untouched.
  if (!c || c->owner_ != this) return;
  auto it = std::find(components_.begin(), components_.end(), c);
  if (it != components_.end()) components_.erase(it);
  c->owner_ = nullptr;
}

// ---- registration ---------------------------------------------------------

namespace {
struct Registry {
  std::mutex lock;
  std::vector<TRegisteredComponent> entries;
};
// A function-local static is built on first use, so registration also works from other static
// initialisers.
Registry& TheRegistry() {
  static Registry r;
  return r;
}
}  // namespace

void RegisterComponents(const std::string& Page, const std::vector<TComponentClass>& Classes) {
  Registry& r = TheRegistry();
  std::lock_guard<std::mutex> guard(r.lock);
  for (const TComponentClass& cls : Classes) {
    auto it = std::find_if(r.entries.begin(), r.entries.end(),
                           [&](const TRegisteredComponent& e) { return e.Class.Name == cls.Name; });
    // Registering a class name again replaces its page and class in place, keeping its position in
    // the list.
    if (it != r.entries.end())
      *it = {Page, cls};
    else
      r.entries.push_back({Page, cls});
  }
}

std::vector<TRegisteredComponent> RegisteredComponents() {
  Registry& r = TheRegistry();
  std::lock_guard<std::mutex> guard(r.lock);
  // A copy is returned so callers can iterate without holding the lock.
  return r.entries;
}

std::optional<TComponentClass> FindComponentClass(const std::string& Name) {
  Registry& r = TheRegistry();
  std::lock_guard<std::mutex> guard(r.lock);
  for (const TRegisteredComponent& e : r.entries)
    if (e.Class.Name == Name) return e.Class;
  return std::nullopt;
}

}  // namespace vrx
