// The object model: TObject, TPersistent (nested property objects that report
// changes), TComponent (ownership, names, component state, Loaded) and the
// component registry behind each unit's Register procedure.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "vrx/Export.h"
#include "vrx/host/Sets.h"
#include "vrx/host/SysUtils.h"

VRX_API_BEGIN

namespace vrx {

class TObject {
 public:
  TObject() = default;
  TObject(const TObject&) = delete;
  TObject& operator=(const TObject&) = delete;
  virtual ~TObject() = default;
};

using TNotifyEvent = std::function<void(TObject* Sender)>;

// A property object owned by a component (a crosshair, a label, a layout).
// Setters call Changed(), which fires OnChange; the owner connects OnChange
// to its own redraw.
class TPersistent : public TObject {
 public:
  TNotifyEvent OnChange;

  // Copies the published state of Source; the base refuses.
  virtual void Assign(const TPersistent& Source);

 protected:
  virtual void Changed();
  // Stores v and fires OnChange, when v differs from what the field holds.
  template <class T>
  void SetField(T& field, const T& v) {
    if (field == v) return;
    field = v;
    Changed();
  }
};

enum TComponentStateItem { csLoading, csReading, csWriting, csDestroying, csDesigning };
using TComponentState = TSet<TComponentStateItem>;

// A component frees the components it owns, in reverse order of insertion,
// when it is destroyed; a component destroyed first leaves its owner's list.
class TComponent : public TPersistent {
 public:
  explicit TComponent(TComponent* AOwner);
  ~TComponent() override;

  TComponent* Owner() const { return owner_; }
  const std::string& Name() const { return name_; }
  // Names are unique among the components of one owner; an empty name is allowed.
  void SetName(const std::string& value);

  int32_t ComponentCount() const { return static_cast<int32_t>(components_.size()); }
  TComponent* Components(int32_t index) const;
  TComponent* FindComponent(const std::string& name) const;

  TComponentState ComponentState() const { return state_; }
  // Marks this component (and what it owns) as placed in a designer.
  void SetDesigning(bool value);

  // Property loading: BeginLoading sets csLoading on this component and
  // everything it owns; EndLoading clears it and calls Loaded, owner first.
  void BeginLoading();
  void EndLoading();

  // Takes c over from its current owner (if any); this component frees it.
  void InsertComponent(TComponent* c);
  void RemoveComponent(TComponent* c);

 protected:
  // Called once all properties are in; overrides call the base first.
  virtual void Loaded();

 private:
  TComponent* owner_ = nullptr;
  std::string name_;
  std::vector<TComponent*> components_;
  TComponentState state_;
};

// Sets properties of Component inside a loading bracket and ends with Loaded,
// as a form reader would.
template <class F>
void LoadComponent(TComponent& Component, F&& setProperties) {
  Component.BeginLoading();
  try {
    setProperties();
  } catch (...) {
    Component.EndLoading();
    throw;
  }
  Component.EndLoading();
}

// ---- registration ---------------------------------------------------------

struct TComponentClass {
  std::string Name;
  std::function<std::unique_ptr<TComponent>(TComponent* owner)> Create;
};

template <class T>
TComponentClass ComponentClass(std::string name) {
  return {std::move(name), [](TComponent* owner) { return std::make_unique<T>(owner); }};
}

struct TRegisteredComponent {
  std::string Page;
  TComponentClass Class;
};

// Adds classes to a palette page; registering a class name again replaces it.
void RegisterComponents(const std::string& Page, const std::vector<TComponentClass>& Classes);
std::vector<TRegisteredComponent> RegisteredComponents();
std::optional<TComponentClass> FindComponentClass(const std::string& Name);

}  // namespace vrx

VRX_API_END
