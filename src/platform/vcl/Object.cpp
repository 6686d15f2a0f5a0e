/*
 * Implements the root object's class-record accessors, the Free destruction path, look-ups on
 * class records and the process-wide by-name class registry. Every name look-up walks the record
 * chain through FParent, from the asked-for class up to the root, and compares names with
 * SameText. Objects created through TClass::Create get their AfterConstruction hook and are
 * released through Free if it raises. The registry is one mutex-guarded map keyed by the
 * upper-cased class name, so registering, unregistering and finding classes may happen from
 * several threads.
 */
#include "platform/vcl/Object.h"

#include <map>
#include <mutex>

#include "platform/rtl/ScopeGuard.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/ClassBuilder.h"
#include "platform/vcl/TypInfo.h"

// ---- TObject ----

TObject::~TObject() = default;

const TClass& TObject::StaticClass() {
  // The function-local static is built once, on first call, and the language makes that first
  // build thread-safe. The root record gets a factory, so TObject itself is not abstract.
  static const TClass& record = TClassBuilder<TObject>().Factory().Build();
  return record;
}

const TClass* TObject::ClassType() const { return &StaticClass(); }

const AnsiString& TObject::ClassName() const { return ClassType()->ClassName(); }

const TClass* TObject::ClassParent() const { return ClassType()->ClassParent(); }

bool TObject::InheritsFrom(const TClass* aClass) const { return ClassType()->InheritsFrom(aClass); }

void* TObject::MethodAddress(std::string_view name) const { return ClassType()->MethodAddress(name); }

void TObject::RaiseInvalidCast(const char* className) const {
  // For example, casting a TButton to TMemo raises "Invalid class typecast: TButton is not a
  // TMemo".
  throw EInvalidCast("Invalid class typecast: " + ClassName() + " is not a " + className);
}

void Free(TObject* obj) {
  if (obj == nullptr) return;
  // Should a hook raise, the object is torn down half-way; keeping it would
  // leak it and leave its owner pointing at it, so it goes all the same.
  TScopeExit deleteAnyway([obj] { delete obj; });
  // Destroying runs before BeforeDestruction so every override already sees the object as being
  // destroyed. The delete in the scope guard runs after both hooks, whether they return or raise.
  obj->Destroying();
  obj->BeforeDestruction();
}

// ---- TClass ----

TClass::TClass(AnsiString name, const TClass* parent) : FName(std::move(name)), FParent(parent) {}

bool TClass::InheritsFrom(const TClass* other) const {
  // The walk starts at this record, so a class inherits from itself. A null argument never equals
  // a record in the chain, so the result is false.
  for (const TClass* c = this; c != nullptr; c = c->FParent)
    if (c == other) return true;
  return false;
}

TObject* TClass::Create(TComponent* owner) const {
  if (FFactory == nullptr)
    throw EInvalidOperation("Cannot create an instance of the abstract class " + FName);
  TObject* obj = FFactory(owner);
  // If AfterConstruction raises, the guard releases the half-built object through Free, so its
  // destruction hooks still run; on success the guard does nothing.
  TFailGuard freeOnError([obj] { Free(obj); });
  obj->AfterConstruction();
  return obj;
}

std::vector<const TPropInfo*> TClass::Properties() const {
  std::vector<const TClass*> chain;
  // The chain is collected child-first and then read in reverse, so the root class's properties
  // come first in the result.
  for (const TClass* c = this; c != nullptr; c = c->FParent) chain.push_back(c);
  std::vector<const TPropInfo*> result;
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
    for (const TPropInfo* prop : (*it)->FProperties) {
      bool replaced = false;
      for (const TPropInfo*& existing : result) {
        // A same-named property from a nearer class overwrites the entry in place, keeping the
        // ancestor's position. For example, if TControl publishes Caption third and TButton
        // publishes "caption" again, TButton's record sits third.
        if (SameText(existing->Name(), prop->Name())) {
          existing = prop;
          replaced = true;
          break;
        }
      }
      if (!replaced) result.push_back(prop);
    }
  }
  return result;
}

const TPropInfo* TClass::FindProperty(std::string_view name) const {
  // The search goes nearest class first, so a property a class publishes again hides its
  // ancestor's.
  for (const TClass* c = this; c != nullptr; c = c->FParent)
    for (const TPropInfo* prop : c->FProperties)
      if (SameText(prop->Name(), name)) return prop;
  return nullptr;
}

const TMethodEntry* TClass::FindMethod(std::string_view name) const {
  // An empty name returns nullptr at once, without searching the chain.
  if (name.empty()) return nullptr;
  for (const TClass* c = this; c != nullptr; c = c->FParent)
    for (const TMethodEntry* entry : c->FMethods)
      if (SameText(entry->Name(), name)) return entry;
  return nullptr;
}

const TFieldInfo* TClass::FindField(std::string_view name) const {
  if (name.empty()) return nullptr;
  for (const TClass* c = this; c != nullptr; c = c->FParent)
    for (const TFieldInfo* field : c->FFields)
      if (SameText(field->Name(), name)) return field;
  return nullptr;
}

void* TClass::MethodAddress(std::string_view name) const {
  const TMethodEntry* entry = FindMethod(name);
  return entry != nullptr ? entry->Code() : nullptr;
}

// ---- Registry ----

namespace {

struct TClassRegistry {
  std::mutex Mutex;
  std::map<AnsiString, const TClass*> ByName;  // key: upper-cased name
};

// Never destroyed: static destructors may still look classes up.
TClassRegistry& Registry() {
  static TClassRegistry* registry = new TClassRegistry;
  return *registry;
}

}  // namespace

void RegisterClass(const TClass& aClass) {
  TClassRegistry& registry = Registry();
  std::lock_guard lock(registry.Mutex);
  // emplace never overwrites: when the upper-cased name is taken, inserted is false and the
  // existing record stays.
  auto [it, inserted] = registry.ByName.emplace(UpperCase(aClass.ClassName()), &aClass);
  // The same record registered again is a no-op; only a different record under a taken name
  // raises.
  if (!inserted && it->second != &aClass)
    throw EInvalidOperation("A class named " + aClass.ClassName() + " already exists");
}

void RegisterClasses(std::initializer_list<const TClass*> classes) {
  for (const TClass* aClass : classes) {
    // Classes are registered in list order, so those before a null entry or a name clash stay
    // registered when the call raises.
    if (aClass == nullptr) throw EInvalidOperation("RegisterClasses: a null class record");
    RegisterClass(*aClass);
  }
}

void UnRegisterClass(const TClass& aClass) {
  TClassRegistry& registry = Registry();
  std::lock_guard lock(registry.Mutex);
  auto it = registry.ByName.find(UpperCase(aClass.ClassName()));
  // The entry is erased only when it maps to this very record, so unregistering a class never
  // removes another class that holds the same name.
  if (it != registry.ByName.end() && it->second == &aClass) registry.ByName.erase(it);
}

const TClass* FindClass(std::string_view name) {
  TClassRegistry& registry = Registry();
  std::lock_guard lock(registry.Mutex);
  // Upper-casing the query matches the upper-cased keys, so "tmemo" finds a class registered as
  // "TMemo".
  auto it = registry.ByName.find(UpperCase(name));
  return it != registry.ByName.end() ? it->second : nullptr;
}
