/*
 * Implements the persistent base and the component. TPersistent gives assignment that fails unless
 * one of the two classes supports it. TComponent adds an owner tree in which an owner frees what
 * it owns, binds a component's name to a field of the owner's class, and links components for free
 * notifications. InsertComponent and RemoveComponent keep FComponents, FOwner and the named field
 * in step, and Notification carries each event down the owner's components. Destruction runs
 * TearDown exactly once, from BeforeDestruction with errors raised, or from the destructor with
 * errors dropped.
 */
#include "platform/vcl/Component.h"

#include <algorithm>
#include <exception>

#include "platform/rtl/NumConv.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/ClassBuilder.h"

// ---- TPersistent ----

const TClass& TPersistent::StaticClass() {
  static const TClass& record = TClassBuilder<TPersistent>().Build();
  return record;
}

void TPersistent::Assign(const TPersistent* source) {
  // A null source is reported as "nil".
  if (source == nullptr) AssignError(nullptr);
  // Double dispatch: the source's class may know how to copy into the destination. The base
  // AssignTo fails with a message such as "Cannot assign a TFoo to a TBar".
  source->AssignTo(this);
}

void TPersistent::AssignTo(TPersistent* dest) const { dest->AssignError(this); }

void TPersistent::AssignError(const TPersistent* source) const {
  AnsiString sourceName = source != nullptr ? source->ClassName() : AnsiString("nil");
  throw EConvertError("Cannot assign a " + sourceName + " to a " + ClassName());
}

AnsiString TPersistent::GetNamePath() const {
  // An empty owner path leaves the bare class name. Otherwise the owner's path is prefixed with a
  // dot.
  AnsiString path = ClassName();
  if (TPersistent* owner = GetOwner()) {
    AnsiString ownerPath = owner->GetNamePath();
    if (!ownerPath.empty()) path = ownerPath + "." + path;
  }
  return path;
}

// ---- TComponent: class record ----

const TClass& TComponent::StaticClass() {
  // This gives Name the type name TComponentName.
  static const TTypeInfo componentName = TTypeInfo::Simple(tkString, "TComponentName");
  // Name is not stored as a property: a form resource gives it in the
  // object's header line.
  static const TClass& record = TClassBuilder<TComponent>()
                                    .Property("Name", &TComponent::Name, &TComponent::SetName, componentName)
                                    .Stored(false)
                                    .Property("Tag", &TComponent::Tag, &TComponent::SetTag)
                                    .Default(0)
                                    .Factory()
                                    .Build();
  return record;
}

void RegisterCoreClasses() {
  RegisterClasses({&TPersistent::StaticClass(), &TComponent::StaticClass()});
}

// An empty name is allowed and means an unnamed component.
bool IsValidComponentName(std::string_view name) { return name.empty() || IsValidIdent(name); }

// ---- Construction and destruction ----

TComponent::TComponent(TComponent* owner) {
  // At construction the name is empty, so the insert's name and field checks pass.
  if (owner != nullptr) owner->InsertComponent(this);
}

TComponent::~TComponent() {
  // Reached without Free (a component on the stack, a plain delete): the same
  // steps, with only TComponent's own overrides left to run. Nothing may
  // escape a destructor.
  TearDown(false);
}

void TComponent::BeforeDestruction() {
  TPersistent::BeforeDestruction();
  // TearDown here may raise the first error of its steps.
  TearDown(true);
}

void TComponent::Destroying() {
  // The guard makes repeated calls cheap. The recursion marks the whole owned subtree as
  // csDestroying, which blocks InsertComponent on any of them.
  if (FComponentState.Contains(csDestroying)) return;
  FComponentState.Include(csDestroying);
  for (TComponent* component : FComponents) component->Destroying();
}

void TComponent::TearDown(bool mayThrow) {
  // BeforeDestruction runs TearDown first, so the destructor's call finds FTornDown set and does
  // nothing.
  if (FTornDown) return;
  FTornDown = true;
  // Every step runs even when an earlier one raised: stopping half-way would
  // leave owned components alive with a dangling owner.
  std::exception_ptr firstError;
  auto step = [&firstError](auto&& action) {
    try {
      action();
    } catch (...) {
      if (!firstError) firstError = std::current_exception();
    }
  };
  Destroying();
  while (!FFreeNotifies.empty()) {
    TComponent* other = FFreeNotifies.back();
    // Both sides of the link are cut before the other component is told, so a handler that raises
    // leaves no pointer to this component behind.
    FFreeNotifies.pop_back();
    auto& theirs = other->FFreeNotifies;
    theirs.erase(std::remove(theirs.begin(), theirs.end(), this), theirs.end());
    step([&] { other->Notification(this, opRemove); });
  }
  // Owned components are freed from last to first.
  while (!FComponents.empty()) {
    TComponent* component = FComponents.back();
    step([&] { RemoveComponent(component); });
    // RemoveComponent leaves it in the list only when a handler raised.
    if (!FComponents.empty() && FComponents.back() == component) {
      // Forcing the removal keeps the loop moving even after a handler raised. Without it, the
      // same component would stay at the back for ever.
      step([&] { component->SetReference(false); });
      Remove(component);
    }
    step([&] { Free(component); });
  }
  if (FOwner != nullptr) {
    // owner is copied because Remove clears FOwner.
    TComponent* owner = FOwner;
    step([&] { owner->RemoveComponent(this); });
    if (FOwner != nullptr) {
      step([&] { SetReference(false); });
      owner->Remove(this);
    }
  }
  // Only the first error is raised, after every step has run.
  if (firstError && mayThrow) std::rethrow_exception(firstError);
}

void TComponent::DestroyComponents() {
  // Unlike TearDown, this loop collects no errors: a handler that raises stops it with the
  // remaining components still owned.
  while (!FComponents.empty()) {
    TComponent* component = FComponents.back();
    RemoveComponent(component);
    Free(component);
  }
}

// ---- Name ----

void TComponent::SetName(const AnsiString& name) {
  // Every check runs before any change. The old field is unbound, then the new one is bound.
  if (name == FName) return;
  if (!IsValidComponentName(name))
    throw EComponentError("'" + name + "' is not a valid component name");
  if (FOwner != nullptr) {
    FOwner->ValidateRename(this, FName, name);
    FOwner->CheckedField(this, name);
  }
  SetReference(false);
  FName = name;
  SetReference(true);
}

void TComponent::ValidateRename(const TComponent* component, std::string_view oldName,
                                std::string_view newName) const {
  // A rename that changes only case passes: "Button1" to "button1".
  if (newName.empty() || SameText(oldName, newName)) return;
  const TComponent* existing = FindComponent(newName);
  if (existing != nullptr && existing != component)
    throw EComponentError("A component named " + AnsiString(newName) + " already exists");
}

const TFieldInfo* TComponent::CheckedField(const TComponent* component, std::string_view name) const {
  // An empty name binds no field. A missing field is allowed, but a field of the wrong type
  // raises.
  if (name.empty()) return nullptr;
  const TFieldInfo* field = ClassType()->FindField(name);
  if (field != nullptr && !field->Accepts(component))
    throw EComponentError("Field " + ClassName() + "." + field->Name() + " holds a " +
                          field->FieldType().Name() + "; the " + component->ClassName() + " named " +
                          AnsiString(name) + " cannot be bound to it");
  return field;
}

void TComponent::SetReference(bool enable) {
  // Without an owner, a name or a matching field, nothing is bound.
  if (FOwner == nullptr || FName.empty()) return;
  const TFieldInfo* field = FOwner->ClassType()->FindField(FName);
  if (field == nullptr) return;
  if (enable)
    field->Set(FOwner, this);
  else if (field->Get(FOwner) == this)  // never clear a field that now holds another object
    field->Set(FOwner, nullptr);
}

// ---- Ownership ----

TComponent* TComponent::Components(int index) const {
  if (index < 0 || index >= ComponentCount())
    throw EListError("List index out of bounds (" + IntToStr(index) + ")");
  return FComponents[static_cast<size_t>(index)];
}

int TComponent::ComponentIndex() const {
  if (FOwner == nullptr) return -1;
  const auto& list = FOwner->FComponents;
  auto it = std::find(list.begin(), list.end(), this);
  // Not found, or no owner, gives -1.
  return it != list.end() ? static_cast<int>(it - list.begin()) : -1;
}

void TComponent::InsertComponent(TComponent* component) {
  if (component == nullptr) throw EComponentError("Cannot insert a nil component into " + GetNamePath());
  // Inserting into the current owner again does nothing.
  if (component->FOwner == this) return;
  // An ownership cycle would make each free the other for ever.
  for (const TComponent* c = this; c != nullptr; c = c->FOwner)
    if (c == component)
      throw EComponentError("A component cannot own itself or its own owner (" +
                            component->ClassName() + " " + component->FName + ")");
  if (component->FComponentState.Contains(csDestroying) || FComponentState.Contains(csDestroying))
    throw EComponentError("Cannot insert a component while either is being destroyed");
  // All checks come before any change. Leaving the old owner tells that owner's tree of the
  // removal.
  ValidateRename(component, "", component->FName);
  CheckedField(component, component->FName);
  if (component->FOwner != nullptr) component->FOwner->RemoveComponent(component);
  Insert(component);
  component->SetReference(true);
  if (FComponentState.Contains(csDesigning)) component->SetDesigning(true);
  Notification(component, opInsert);
}

void TComponent::RemoveComponent(TComponent* component) {
  if (component == nullptr || component->FOwner != this)
    throw EComponentError("Cannot remove a component that " + ClassName() + " does not own");
  // The notification comes first: if a handler raises, the component stays owned and bound, and
  // TearDown relies on that.
  Notification(component, opRemove);
  component->SetReference(false);
  Remove(component);
}

// Insert and Remove are the bare list operations: no notification and no field binding.
void TComponent::Insert(TComponent* component) {
  FComponents.push_back(component);
  component->FOwner = this;
}

void TComponent::Remove(TComponent* component) {
  auto it = std::find(FComponents.begin(), FComponents.end(), component);
  if (it != FComponents.end()) FComponents.erase(it);
  // FOwner is cleared even when the component is not in the list.
  component->FOwner = nullptr;
}

TComponent* TComponent::FindComponent(std::string_view name) const {
  if (name.empty()) return nullptr;
  // Only direct components are searched, and names are compared without case.
  for (TComponent* component : FComponents)
    if (SameText(component->FName, name)) return component;
  return nullptr;
}

// ---- State ----

void TComponent::SetDesigning(bool value, bool setChildren) {
  if (value)
    FComponentState.Include(csDesigning);
  else
    FComponentState.Exclude(csDesigning);
  if (setChildren)
    for (TComponent* component : FComponents) component->SetDesigning(value, true);
}

void TComponent::SetReading(bool value) {
  if (value)
    FComponentState.Include(csReading);
  else
    FComponentState.Exclude(csReading);
}

void TComponent::SetAncestor(bool value) {
  if (value)
    FComponentState.Include(csAncestor);
  else
    FComponentState.Exclude(csAncestor);
}

void TComponent::Loading() { FComponentState.Include(csLoading); }

void TComponent::Loaded() { FComponentState.Exclude(csLoading); }

// ---- Notification ----

void TComponent::FreeNotification(TComponent* component) {
  // Links run both ways and duplicates are skipped, so each side is told once when the other is
  // destroyed.
  if (component == nullptr || component == this) return;
  // Components of one owner hear of each other through that owner already;
  // a second link would tell them twice.
  if (FOwner != nullptr && component->FOwner == FOwner) return;
  if (std::find(FFreeNotifies.begin(), FFreeNotifies.end(), component) == FFreeNotifies.end())
    FFreeNotifies.push_back(component);
  auto& theirs = component->FFreeNotifies;
  if (std::find(theirs.begin(), theirs.end(), this) == theirs.end()) theirs.push_back(this);
}

void TComponent::RemoveFreeNotification(TComponent* component) {
  if (component == nullptr) return;
  FFreeNotifies.erase(std::remove(FFreeNotifies.begin(), FFreeNotifies.end(), component),
                      FFreeNotifies.end());
  auto& theirs = component->FFreeNotifies;
  theirs.erase(std::remove(theirs.begin(), theirs.end(), this), theirs.end());
}

void TComponent::Notification(TComponent* component, TOperation operation) {
  // Unlinking here leaves no pointer to a component that is going away.
  if (operation == opRemove && component != nullptr) RemoveFreeNotification(component);
  // Walk from the end and re-check the bound each time: a handler may free
  // or add components while the news goes round.
  for (int i = ComponentCount() - 1; i >= 0; --i) {
    // If handlers shrank the list, i is clamped so the loop goes on from the new last index. With
    // 5 components, a handler at i=4 that frees 3 of them sets i to 2, and the loop continues at
    // 1.
    if (i >= ComponentCount()) {
      i = ComponentCount();
      continue;
    }
    FComponents[static_cast<size_t>(i)]->Notification(component, operation);
  }
}

void TComponent::SetParentComponent(TComponent*) {}

// Describe gives error-message text: "Button1 (TButton)", "a TButton", or "nothing".
AnsiString Describe(const TComponent* component) {
  if (component == nullptr) return "nothing";
  if (component->Name().empty()) return "a " + component->ClassName();
  return component->Name() + " (" + component->ClassName() + ")";
}
