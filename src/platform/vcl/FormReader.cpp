/*
 * Reads parsed form resources into a root component. A TFormReader walks each document's object
 * tree: it finds or creates components, sets their published properties through type info, and
 * queues component references as fix-ups. Once every document is read, it resolves those fix-ups
 * and calls Loaded on every component it touched. Documents are read ancestor first, so a derived
 * resource's values overwrite its ancestor's on the same root; LoadChain builds that order, and
 * ParsedResource caches parsed documents under a mutex. The public functions read one document, a
 * named resource, or the nearest resource along the root's class chain, and
 * VerifyRegisteredResources test-reads every registered resource.
 */
#include "platform/vcl/FormReader.h"

#include <algorithm>
#include <map>
#include <memory>
#include <mutex>

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/rtl/StringList.h"
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/UpdateScope.h"
#include "platform/vcl/Collection.h"
#include "platform/vcl/Component.h"
#include "platform/vcl/Object.h"
#include "platform/vcl/Resources.h"
#include "platform/vcl/TypInfo.h"

namespace {

// Names in resources are ASCII identifiers; compare them as such.
bool SameName(std::string_view a, std::string_view b) { return SameText(a, b, 1252); }

// Keeps empty parts and never returns an empty vector: "Font.Style" gives {"Font", "Style"},
// "a..b" gives {"a", "", "b"}, and "" gives {""}. The views point into path, so path must outlive
// the result.
std::vector<std::string_view> SplitDots(std::string_view path) {
  std::vector<std::string_view> parts;
  size_t start = 0;
  for (;;) {
    size_t dot = path.find('.', start);
    parts.push_back(path.substr(start, dot == std::string_view::npos ? std::string_view::npos : dot - start));
    if (dot == std::string_view::npos) return parts;
    start = dot + 1;
  }
}

// The class of root's chain named className; nullptr when none is.
const TClass* ClassInChain(const TClass* aClass, std::string_view className) {
  // Walks up through ClassParent, so a match is aClass itself or one of its ancestors, compared
  // without regard to case.
  for (; aClass != nullptr; aClass = aClass->ClassParent()) {
    if (SameName(aClass->ClassName(), className)) return aClass;
  }
  return nullptr;
}

// Used only in error text: identifiers are quoted, integers are printed in decimal, and any other
// kind shows only its kind name, not its contents.
AnsiString ValueText(const TDfmValue& value) {
  switch (value.Kind) {
    case TDfmValueKind::Identifier: return "'" + value.Str + "'";
    case TDfmValueKind::Integer: return std::to_string(value.Int);
    default: return DfmValueKindName(value.Kind);
  }
}

// Names A, B and C give "A, B, C"; a type with no names gives an empty string.
AnsiString EnumNamesText(const TTypeInfo& type) {
  AnsiString text;
  for (const AnsiString& name : type.EnumNames()) {
    if (!text.empty()) text += ", ";
    text += name;
  }
  return text;
}

// Lives for one Read call; FLoaded, FFixups and FRootNames build up across all documents of that
// call, so a later resource sees the components and root names of earlier ones.
class TFormReader {
public:
  // root must not be null; every public entry point checks this before constructing a reader.
  explicit TFormReader(TComponent* root) : FRoot(root) {}

  void Read(std::span<const TDfmDocument* const> docs) {
    {
      // Runs whether reading succeeds or throws, so no component is left flagged as reading; on a
      // throw the Loaded calls below never happen.
      TScopeExit endReading([this] {
        for (TComponent* component : FLoaded) component->SetReading(false);
        FRoot->SetReading(false);
      });
      // Fix-ups wait until after the last document, so a reference may name a component that any
      // document, earlier or later, creates.
      for (const TDfmDocument* doc : docs) ReadDocument(*doc);
      ResolveFixups();
    }
    // Loaded may free or create components; walk a copy.
    std::vector<TComponent*> loaded = FLoaded;
    // The root goes last, so its Loaded runs after every child's.
    loaded.push_back(FRoot);
    for (TComponent* component : loaded) component->Loaded();
  }

private:
  // A pending object-property assignment. It stores its own file name and path because FDoc points
  // at a later document by the time it is resolved.
  struct TFixup {
    TObject* Instance;
    const TPropInfo* Prop;
    AnsiString Name;
    TDfmPos Pos;
    AnsiString FileName;
    AnsiString Path;
    // The collection items the instance lies in, outermost first: when a
    // later value of a collection property frees them, their fix-ups go too.
    std::vector<TCollectionItem*> Items;
  };

  TComponent* FRoot;
  // Fail reads the file name from here, so ReadDocument sets it before anything can fail.
  const TDfmDocument* FDoc = nullptr;
  std::vector<TComponent*> FLoaded;  // components read, in first-read order (root not included)
  std::vector<TFixup> FFixups;
  // The collection items being read, outermost first.
  std::vector<TCollectionItem*> FItemStack;
  // Set once NameRoot names the root during this read; after that, later documents may rename it
  // even though the root now has a name.
  bool FRootNamed = false;
  // The names the resources give the root ("frmBase", "frmDerived"): a
  // reference qualified by one of them starts at the root, whatever name the
  // root ends up with.
  std::vector<AnsiString> FRootNames;

  // Every error carries the current document's file, a position and "path: message".
  [[noreturn]] void Fail(TDfmPos pos, std::string_view path, std::string_view message) const {
    RaiseDfmError(FDoc->FileName, pos, AnsiString(path) + ": " + AnsiString(message));
  }

  void MarkLoading(TComponent* component) {
    // Each component gets Loading and the reading flag at most once, even when several documents
    // mention it; the root is handled in ReadDocument instead.
    if (component == FRoot || std::find(FLoaded.begin(), FLoaded.end(), component) != FLoaded.end()) return;
    component->Loading();
    component->SetReading(true);
    FLoaded.push_back(component);
  }

  void ReadDocument(const TDfmDocument& doc) {
    FDoc = &doc;
    const TDfmObject& top = doc.Root;
    AnsiString path = top.ClassName;
    // The resource's class must be the root's class or one of its ancestors, so an ancestor's
    // resource can be read into a derived instance but not the other way round.
    if (ClassInChain(FRoot->ClassType(), top.ClassName) == nullptr) {
      Fail(top.Pos, path, "the resource describes a " + top.ClassName + " but is read into a " + FRoot->ClassName());
    }
    if (top.Kind == TDfmObjectKind::Inline) Fail(top.Pos, path, "a resource's top object cannot be 'inline'");
    // Loading runs on the root only once, however many documents are read into it.
    if (!(FRoot->ComponentState().Contains(csLoading))) FRoot->Loading();
    FRoot->SetReading(true);
    if (!top.Name.empty()) FRootNames.push_back(top.Name);
    NameRoot(top, path);
    ReadBody(top, FRoot, path);
  }

  // The root takes the name the resource gives it (a derived resource's name
  // replaces its ancestor's), unless it had a name of its own before reading.
  // Among its owner's components a taken name gets a "_1", "_2" suffix, so
  // that two instances of one form can be read.
  void NameRoot(const TDfmObject& top, const AnsiString& path) {
    if (top.Name.empty()) return;
    // A name the caller gave the root before reading is kept for every document; FRootNamed tells
    // that apart from a name an earlier document of this read set.
    if (!FRootNamed && !FRoot->Name().empty()) return;
    FRootNamed = true;
    AnsiString name = top.Name;
    if (TComponent* owner = FRoot->Owner()) {
      // Example: if the owner already holds another "frmA", the loop tries "frmA_1", then
      // "frmA_2", always building from top.Name. It stops at a free name or at the root itself.
      for (int n = 1;; ++n) {
        TComponent* other = owner->FindComponent(name);
        if (other == nullptr || other == FRoot) break;
        name = top.Name + "_" + std::to_string(n);
      }
    }
    // A setter's refusal of the name becomes a positioned read error.
    try {
      FRoot->SetName(name);
    } catch (const Exception& e) {
      Fail(top.Pos, path, e.Message());
    }
  }

  void ReadBody(const TDfmObject& node, TComponent* component, const AnsiString& path) {
    // All of a node's properties are set before any of its children is found or created.
    for (const TDfmProperty& prop : node.Properties) ApplyProperty(component, prop, path);
    for (const TDfmObject& child : node.Children) ReadChild(child, component, path);
  }

  void ReadChild(const TDfmObject& node, TComponent* enclosing, const AnsiString& enclosingPath) {
    // Example: "frmA.Panel1.Button1"; an unnamed node contributes its class name instead.
    AnsiString path = enclosingPath + "." + (node.Name.empty() ? node.ClassName : node.Name);
    TComponent* component = nullptr;
    switch (node.Kind) {
      case TDfmObjectKind::Inline:
        // Fail does not return, so control never falls into the next case.
        Fail(node.Pos, path, "inline frames are not supported");
      case TDfmObjectKind::Inherited:
        // Reuses a component an earlier document created; it is reparented only when the enclosing
        // component differs, so a derived resource can move it.
        component = FindInherited(node, path);
        MarkLoading(component);
        if (component->GetParentComponent() != enclosing) PlaceUnder(component, enclosing, node, path);
        break;
      case TDfmObjectKind::Object:
        // Every new component is owned by the root (Create passes FRoot), however deep it is
        // nested; the enclosing component only becomes its parent component.
        component = Create(node, path);
        MarkLoading(component);
        if (!node.Name.empty()) {
          try {
            // The name is set before parenting and properties, so errors from those steps meet a
            // named component.
            component->SetName(node.Name);
          } catch (const Exception& e) {
            Fail(node.Pos, path, e.Message());
          }
        }
        // Before any property: a control's font and size exchange need it.
        PlaceUnder(component, enclosing, node, path);
        break;
    }
    ReadBody(node, component, path);
  }

  TComponent* FindInherited(const TDfmObject& node, const AnsiString& path) {
    if (node.Name.empty()) Fail(node.Pos, path, "an inherited object needs the name of the component it refers to");
    // Looks only among components the root owns, by name, not by nesting; the class check below
    // accepts a subclass of the class the node names.
    TComponent* component = FRoot->FindComponent(node.Name);
    if (component == nullptr) {
      Fail(node.Pos, path, "inherited component " + node.Name + " does not exist (no ancestor resource created it)");
    }
    if (ClassInChain(component->ClassType(), node.ClassName) == nullptr) {
      Fail(node.Pos, path, "inherited component " + node.Name + " is a " + component->ClassName() + ", not a " +
                               node.ClassName);
    }
    return component;
  }

  TComponent* Create(const TDfmObject& node, const AnsiString& path) {
    // Rejects an unregistered class, a non-component class and an abstract class before
    // constructing. Those checks make the static_cast at the end valid.
    const TClass* aClass = FindClass(node.ClassName);
    if (aClass == nullptr) Fail(node.Pos, path, "unknown class " + node.ClassName + " (not registered)");
    if (!aClass->InheritsFrom(TComponent::StaticClass())) {
      Fail(node.Pos, path, "class " + aClass->ClassName() + " is not a component class");
    }
    if (aClass->IsAbstract()) Fail(node.Pos, path, "class " + aClass->ClassName() + " is abstract");
    TObject* instance = nullptr;
    try {
      // The root is the owner; a constructor's Exception is rethrown with the node's position.
      instance = aClass->Create(FRoot);
    } catch (const Exception& e) {
      Fail(node.Pos, path, "creating a " + aClass->ClassName() + " failed: " + e.Message());
    }
    return static_cast<TComponent*>(instance);
  }

  void PlaceUnder(TComponent* component, TComponent* enclosing, const TDfmObject& node, const AnsiString& path) {
    try {
      component->SetParentComponent(enclosing);
    } catch (const Exception& e) {
      Fail(node.Pos, path, e.Message());
    }
  }

  // ---- Properties ----

  // instance is a component or a collection item; path is its path.
  void ApplyProperty(TObject* instance, const TDfmProperty& prop, const AnsiString& instancePath) {
    // A dotted name walks object properties: for "Font.Style", Font's object is fetched and Style
    // is set on it. The path grows part by part, so an error names the part that failed.
    std::vector<std::string_view> parts = SplitDots(prop.Name);
    AnsiString path = instancePath;
    try {
      for (size_t i = 0; i < parts.size(); ++i) {
        path += ".";
        path += parts[i];
        const TPropInfo* info = GetPropInfo(instance, parts[i]);
        if (info == nullptr) Fail(prop.Pos, path, "unknown property");
        bool last = i + 1 == parts.size();
        if (last) {
          SetValue(instance, *info, prop.Value, path);
          return;
        }
        if (info->Kind() != tkClass) Fail(prop.Pos, path, "not an object property, it has no sub-properties");
        // A class property whose type has no class is treated as a string list, as in SetValue's
        // tkClass branch.
        if (info->PropType().ClassType() == nullptr) {
          // A string list written "Lines.Strings = (...)".
          if (i + 2 == parts.size() && SameName(parts[i + 1], "Strings")) {
            SetStrings(instance, *info, prop.Value, path + "." + AnsiString(parts[i + 1]));
            return;
          }
          Fail(prop.Pos, path + "." + AnsiString(parts[i + 1]), "unknown property");
        }
        TObject* sub = GetObjectProp(instance, *info);
        if (sub == nullptr) Fail(prop.Pos, path, "the object property is not assigned, it has no sub-properties");
        instance = sub;
      }
    } catch (const EReadError&) {
      throw;
    } catch (const Exception& e) {
      // A setter refused the value.
      Fail(prop.Value.Pos, path, e.Message());
    }
  }

  void RequireWritable(const TPropInfo& info, const TDfmValue& value, const AnsiString& path) {
    // Callers check this only after the value's kind is accepted, so a wrong-kind value reports a
    // type error even on a read-only property.
    if (!info.IsWritable()) Fail(value.Pos, path, "property is read-only");
  }

  [[noreturn]] void BadValue(const TPropInfo& info, const TDfmValue& value, const AnsiString& path) {
    Fail(value.Pos, path,
         "cannot assign " + ValueText(value) + " to a property of type " + info.PropType().Name() + " (" +
             TypeKindName(info.Kind()) + ")");
  }

  // The bytes of a string value; a "#NNN" code without a GBK form cannot go
  // into a byte string.
  const AnsiString& Bytes(const TDfmValue& value, const AnsiString& path) {
    // Returns a reference into value, valid only as long as value lives.
    if (!value.BytesExact) {
      Fail(value.UnmappablePos, path, "the character code has no GBK form and the property holds bytes");
    }
    return value.Str;
  }

  void SetValue(TObject* instance, const TPropInfo& info, const TDfmValue& value, const AnsiString& path) {
    const TTypeInfo& type = info.PropType();
    switch (info.Kind()) {
      case tkInteger:
      case tkInt64: {
        // The value is an integer literal or an identifier that IdentToIntOf maps for this
        // property type; the full 64-bit number goes to SetOrdProp.
        int64_t number = 0;
        if (value.Kind == TDfmValueKind::Integer) {
          number = value.Int;
        } else if (value.Kind == TDfmValueKind::Identifier) {
          if (!IdentToIntOf(type, value.Str, number)) {
            Fail(value.Pos, path, "unknown value '" + value.Str + "' for " + type.Name());
          }
        } else {
          BadValue(info, value, path);
        }
        RequireWritable(info, value, path);
        SetOrdProp(instance, info, number);
        return;
      }
      case tkChar: {
        // Accepts a numeric code or a one-byte string. The unsigned char cast keeps high bytes
        // positive, so byte 0xC1 gives 193, not -63.
        int64_t code = -1;
        if (value.Kind == TDfmValueKind::Integer) {
          code = value.Int;
        } else if (value.Kind == TDfmValueKind::String && Bytes(value, path).size() == 1) {
          code = static_cast<unsigned char>(value.Str[0]);
        } else {
          BadValue(info, value, path);
        }
        RequireWritable(info, value, path);
        SetOrdProp(instance, info, code);
        return;
      }
      case tkEnumeration: {
        if (value.Kind != TDfmValueKind::Identifier) BadValue(info, value, path);
        // GetEnumValue returns a negative number for a name the type lacks.
        int64_t ordinal = GetEnumValue(type, value.Str);
        if (ordinal < 0) {
          Fail(value.Pos, path,
               "unknown value '" + value.Str + "' for " + type.Name() + " (" + EnumNamesText(type) + ")");
        }
        RequireWritable(info, value, path);
        SetOrdProp(instance, info, ordinal);
        return;
      }
      case tkSet: {
        if (value.Kind != TDfmValueKind::Set) BadValue(info, value, path);
        const TTypeInfo& element = *type.CompType();
        // Each element sets the bit at its ordinal: ordinals 0 and 2 give binary 101, which is 5.
        // An empty set gives 0, and a repeated element sets the same bit again.
        uint64_t bits = 0;
        for (const TDfmValue& item : value.Items) {
          int64_t ordinal = GetEnumValue(element, item.Str);
          // Ordinals of 64 or more cannot fit in the 64-bit mask; shifting by them would be
          // undefined.
          if (ordinal < 0 || ordinal >= 64) {
            Fail(item.Pos, path,
                 "unknown element '" + item.Str + "' for " + type.Name() + " (" + EnumNamesText(element) + ")");
          }
          bits |= uint64_t{1} << ordinal;
        }
        RequireWritable(info, value, path);
        SetOrdProp(instance, info, static_cast<int64_t>(bits));
        return;
      }
      case tkFloat: {
        double number = 0;
        if (value.Kind == TDfmValueKind::Float) {
          number = value.Float;
        } else if (value.Kind == TDfmValueKind::Integer) {
          // Integer literals are accepted and converted to double.
          number = static_cast<double>(value.Int);
        } else {
          BadValue(info, value, path);
        }
        RequireWritable(info, value, path);
        info.Access().SetFloat(instance, number);
        return;
      }
      case tkString: {
        if (value.Kind != TDfmValueKind::String && value.Kind != TDfmValueKind::Binary) BadValue(info, value, path);
        // Binary data goes in as it is; only string literals need an exact byte form.
        const AnsiString& bytes = value.Kind == TDfmValueKind::String ? Bytes(value, path) : value.Str;
        RequireWritable(info, value, path);
        SetStrProp(instance, info, bytes);
        return;
      }
      case tkWString: {
        // Takes the wide form of the literal, so the byte-form check does not apply.
        if (value.Kind != TDfmValueKind::String) BadValue(info, value, path);
        RequireWritable(info, value, path);
        info.Access().SetWStr(instance, value.Wide);
        return;
      }
      case tkVariant: {
        Variant v;
        if (value.Kind == TDfmValueKind::Integer) {
          // Values that fit 32 bits are stored as int32, others as int64: 5 becomes int32,
          // 3000000000 becomes int64.
          v = (value.Int >= INT32_MIN && value.Int <= INT32_MAX) ? Variant(static_cast<int32_t>(value.Int))
                                                                 : Variant(static_cast<int64_t>(value.Int));
        } else if (value.Kind == TDfmValueKind::Float) {
          v = Variant(value.Float);
        } else if (value.Kind == TDfmValueKind::String) {
          v = Variant(Bytes(value, path));
        } else if (value.Kind == TDfmValueKind::Identifier && GetEnumValue(BooleanTypeInfo(), value.Str) >= 0) {
          v = Variant(GetEnumValue(BooleanTypeInfo(), value.Str) == 1);
        } else {
          BadValue(info, value, path);
        }
        RequireWritable(info, value, path);
        info.Access().SetVariant(instance, v);
        return;
      }
      case tkMethod: {
        // A dotted name is rejected, because handlers are looked up only on the root.
        if (value.Kind != TDfmValueKind::Identifier || value.Str.find('.') != AnsiString::npos) {
          BadValue(info, value, path);
        }
        RequireWritable(info, value, path);
        // "nil", matched without regard to case, clears the handler.
        if (SameName(value.Str, "nil")) {
          SetMethodProp(instance, info, TMethod{});
          return;
        }
        void* code = FRoot->MethodAddress(value.Str);
        if (code == nullptr) {
          Fail(value.Pos, path, "unknown handler '" + value.Str + "' (" + FRoot->ClassName() +
                                    " has no published method of that name)");
        }
        // Every handler binds to the root as its data, whichever component owns the event.
        SetMethodProp(instance, info, TMethod{code, FRoot});
        return;
      }
      case tkClass: {
        // A class property with no class type is a string list.
        if (type.ClassType() == nullptr) {
          SetStrings(instance, info, value, path);
          return;
        }
        if (IsCollectionProperty(info)) {
          // Only "< item ... end >": the collection belongs to the instance
          // and cannot be replaced by a reference or nil.
          if (value.Kind != TDfmValueKind::Collection) BadValue(info, value, path);
          ReadCollection(instance, info, value, path);
          return;
        }
        if (value.Kind != TDfmValueKind::Identifier) BadValue(info, value, path);
        RequireWritable(info, value, path);
        if (SameName(value.Str, "nil")) {
          info.Access().SetObject(instance, nullptr);
          return;
        }
        // Resolved after the whole root is read: the component may come later.
        FFixups.push_back({instance, &info, value.Str, value.Pos, FDoc->FileName, path, FItemStack});
        return;
      }
      default:
        BadValue(info, value, path);
    }
  }

  // A collection: its items are replaced by the ones written, each Add()ed
  // and given its properties in file order, all in one update.
  void ReadCollection(TObject* instance, const TPropInfo& info, const TDfmValue& value, const AnsiString& path) {
    // The property must hold a TCollection; a null value or another type fails here.
    auto* collection = dynamic_cast<TCollection*>(GetObjectProp(instance, info));
    if (collection == nullptr) Fail(value.Pos, path, "the collection property is not assigned");
    // The collection stays in one update for the whole read, including every item's properties.
    TUpdateScope update(collection);
    TFailGuard dropItemStack([this] { FItemStack.clear(); });
    // This must run before Clear frees the items, because fix-ups hold raw pointers to them.
    DropFixupsOfItems(*collection);
    collection->Clear();
    for (size_t i = 0; i < value.CollectionItems.size(); ++i) {
      const TDfmItem& node = value.CollectionItems[i];
      // Example: the third item of "frmA.Columns" gets the path "frmA.Columns[2]".
      AnsiString itemPath = path + "[" + std::to_string(i) + "]";
      TCollectionItem* item = nullptr;
      try {
        item = collection->Add();
      } catch (const Exception& e) {
        Fail(node.Pos, itemPath, "adding a " + collection->ItemClass().ClassName() + " failed: " + e.Message());
      }
      // Pushed while the item's properties are set, so fix-ups and nested collections record this
      // item as enclosing them.
      FItemStack.push_back(item);
      for (const TDfmProperty& prop : node.Properties) ApplyProperty(item, prop, itemPath);
      FItemStack.pop_back();
    }
  }

  // The items of collection are about to be freed: references waiting in
  // them, or in anything nested in them, must not be resolved later.
  void DropFixupsOfItems(const TCollection& collection) {
    // Items are matched by pointer. A fix-up inside a nested collection is dropped too, because
    // its Items list holds the outer item.
    if (collection.Count() == 0) return;
    std::vector<const TCollectionItem*> doomed;
    for (int i = 0; i < collection.Count(); ++i) doomed.push_back(collection.Items(i));
    std::erase_if(FFixups, [&doomed](const TFixup& fixup) {
      return std::any_of(fixup.Items.begin(), fixup.Items.end(), [&doomed](const TCollectionItem* item) {
        return std::find(doomed.begin(), doomed.end(), item) != doomed.end();
      });
    });
  }

  // A string list: a setter gets a list to copy (the component's own
  // reaction to the new items runs); a read-only list is cleared and filled.
  void SetStrings(TObject* instance, const TPropInfo& info, const TDfmValue& value, const AnsiString& path) {
    if (value.Kind != TDfmValueKind::List) BadValue(info, value, path);
    // Every entry is checked and converted before the target is touched, so a bad entry fails with
    // the target list unchanged.
    TStringList items;
    for (const TDfmValue& item : value.Items) {
      if (item.Kind != TDfmValueKind::String) {
        Fail(item.Pos, path, "a string list holds strings, not " + AnsiString(DfmValueKindName(item.Kind)));
      }
      items.Add(Bytes(item, path));
    }
    if (info.Access().SetPointer) {
      info.Access().SetPointer(instance, &items);
      return;
    }
    auto* target = static_cast<TStrings*>(info.Access().GetPointer(instance));
    if (target == nullptr) Fail(value.Pos, path, "the string list property is not assigned");
    TUpdateScope update(target);
    // Clear and refill run inside one update of the target list.
    target->Clear();
    for (int i = 0; i < items.GetCount(); ++i) target->Add(items.Get(i));
  }

  // ---- References ----

  // "Edit1" names a component of the root; "frmTest.Edit1" starts at the
  // root by its name (its own or one a resource gave it); "Panel1.Inner"
  // continues into the components a component owns.
  bool IsRootName(std::string_view name) const {
    // Matching ignores case, and an empty root name never matches.
    if (!FRoot->Name().empty() && SameName(name, FRoot->Name())) return true;
    for (const AnsiString& rootName : FRootNames) {
      if (SameName(name, rootName)) return true;
    }
    return false;
  }

  TComponent* FindReference(std::string_view name) const {
    std::vector<std::string_view> parts = SplitDots(name);
    size_t first = 0;
    TComponent* current = FRoot;
    if (IsRootName(parts[0])) first = 1;
    // Example: with "frmA" as a root name, "frmA.Panel1.Inner" finds Panel1 on the root, then
    // Inner on Panel1. A lone "frmA" returns the root itself. The result is null as soon as any
    // part is missing.
    for (size_t i = first; i < parts.size() && current != nullptr; ++i) current = current->FindComponent(parts[i]);
    return current;
  }

  void ResolveFixups() {
    // Fix-ups resolve in the order they were recorded; the first failure raises and leaves the
    // rest unassigned.
    for (const TFixup& fixup : FFixups) {
      auto fail = [&](const AnsiString& message) {
        RaiseDfmError(fixup.FileName, fixup.Pos, fixup.Path + ": " + message);
      };
      TComponent* target = FindReference(fixup.Name);
      if (target == nullptr) fail("unknown component reference '" + fixup.Name + "'");
      const TClass* wanted = fixup.Prop->PropType().ClassType();
      // The target may be the property's class or any subclass of it.
      if (!target->InheritsFrom(wanted)) {
        fail("'" + fixup.Name + "' is a " + target->ClassName() + ", the property needs a " + wanted->ClassName());
      }
      try {
        fixup.Prop->Access().SetObject(fixup.Instance, target);
      } catch (const Exception& e) {
        fail(e.Message());
      }
    }
  }
};

// The chain of resources to read for the named resource: its ancestors'
// first when its top object is "inherited".
// Each resource is parsed once for as long as its bytes stay the same: a
// form is created from the same resource again and again. A name may be
// registered anew with other bytes after it was dropped, so a kept document
// is used only while the bytes still match. A resource that does not parse
// is not kept and raises again on every read.
std::shared_ptr<const TDfmDocument> ParsedResource(const TResource& entry) {
  // A cached entry is reused only when both its bytes and its file name equal the resource's
  // current ones.
  struct TParsed {
    AnsiString Bytes;
    AnsiString FileName;
    std::shared_ptr<const TDfmDocument> Document;
  };
  static std::mutex lock;
  static std::map<AnsiString, TParsed> parsed;
  {
    std::lock_guard<std::mutex> guard(lock);
    // The lock is released while parsing, so separate resources parse concurrently. Two threads
    // may parse the same resource; the last store wins, and each gets a complete document.
    if (auto it = parsed.find(entry.Name);
        it != parsed.end() && it->second.Bytes == entry.Bytes && it->second.FileName == entry.FileName)
      return it->second.Document;
  }
  // A parse error is thrown before anything is stored, so nothing is cached for that resource.
  auto document = std::make_shared<const TDfmDocument>(ParseDfm(entry.Bytes, entry.FileName));
  std::lock_guard<std::mutex> guard(lock);
  parsed[entry.Name] = TParsed{entry.Bytes, entry.FileName, document};
  return document;
}

// Example: if class B's resource is inherited and A is B's nearest ancestor with a resource, the
// chain becomes [A's document, B's document]. The loop stops at a top object that is not
// inherited.
std::vector<std::shared_ptr<const TDfmDocument>> LoadChain(TComponent* root, std::string_view resourceName) {
  const TResource* entry = FindResourceEntry(resourceName);
  if (entry == nullptr) throw EReadError("Resource " + AnsiString(resourceName) + " not found");
  std::vector<std::shared_ptr<const TDfmDocument>> chain;
  chain.push_back(ParsedResource(*entry));
  while (chain.front()->Root.Kind == TDfmObjectKind::Inherited) {
    const TDfmDocument& derived = *chain.front();
    const TClass* aClass = ClassInChain(root->ClassType(), derived.Root.ClassName);
    if (aClass == nullptr) {
      RaiseDfmError(derived.FileName, derived.Root.Pos,
                    derived.Root.ClassName + ": the resource describes a " + derived.Root.ClassName +
                        " but is read into a " + root->ClassName());
    }
    const TResource* ancestor = nullptr;
    // The search starts at the parent of the class the derived resource names and skips ancestor
    // classes that have no resource.
    for (aClass = aClass->ClassParent(); aClass != nullptr && ancestor == nullptr; aClass = aClass->ClassParent()) {
      ancestor = FindResourceEntry(aClass->ClassName());
    }
    if (ancestor == nullptr) {
      RaiseDfmError(derived.FileName, derived.Root.Pos,
                    derived.Root.ClassName + ": an inherited resource, but no ancestor class has a resource");
    }
    chain.insert(chain.begin(), ParsedResource(*ancestor));
  }
  return chain;
}

}  // namespace

void ReadRootComponents(TComponent* root, std::span<const TDfmDocument* const> docs) {
  if (root == nullptr) throw EReadError("ReadRootComponent: no root component");
  TFormReader(root).Read(docs);
}

void ReadRootComponent(TComponent* root, const TDfmDocument& doc) {
  // The one-element array becomes the span ReadRootComponents takes.
  const TDfmDocument* docs[] = {&doc};
  ReadRootComponents(root, docs);
}

void ReadComponentResource(TComponent* root, std::string_view resourceName) {
  if (root == nullptr) throw EReadError("ReadComponentResource: no root component");
  // The chain's shared pointers keep the documents alive while the reader holds raw pointers to
  // them.
  const std::vector<std::shared_ptr<const TDfmDocument>> chain = LoadChain(root, resourceName);
  std::vector<const TDfmDocument*> docs;
  for (const auto& doc : chain) docs.push_back(doc.get());
  ReadRootComponents(root, docs);
}

bool InitInheritedComponent(TComponent* root) {
  if (root == nullptr) throw EReadError("InitInheritedComponent: no root component");
  // The most derived class with a resource wins; ReadComponentResource then loads that resource's
  // ancestors. Returns false, reading nothing, when no class in the chain has a resource.
  for (const TClass* aClass = root->ClassType(); aClass != nullptr; aClass = aClass->ClassParent()) {
    if (FindResourceEntry(aClass->ClassName()) != nullptr) {
      ReadComponentResource(root, aClass->ClassName());
      return true;
    }
  }
  return false;
}

std::vector<AnsiString> VerifyRegisteredResources() {
  std::vector<AnsiString> problems;
  // Each registered resource name is treated as the name of the class it belongs to.
  for (const AnsiString& name : RegisteredResourceNames()) {
    const TResource* entry = FindResourceEntry(name);
    AnsiString where = entry ? entry->FileName : name;
    const TClass* aClass = FindClass(name);
    if (aClass == nullptr || !aClass->InheritsFrom(TComponent::StaticClass()) || aClass->IsAbstract()) {
      problems.push_back(where + ": no creatable component class " + name + " is registered");
      continue;
    }
    TComponent* root = nullptr;
    try {
      // Created without an owner.
      root = static_cast<TComponent*>(aClass->Create(nullptr));
      // A form reads its resources while it is constructed, which names it;
      // a plain component is still unnamed here.
      if (root->Name().empty()) ReadComponentResource(root, name);
      // Checks the fields declared by the class and by every ancestor; a field still null after
      // reading is reported.
      for (const TClass* c = aClass; c != nullptr; c = c->ClassParent()) {
        for (const TFieldInfo* field : c->DeclaredFields()) {
          if (field->Get(root) == nullptr) {
            problems.push_back(where + ": " + name + "." + field->Name() + ": published field left unbound");
          }
        }
      }
    } catch (const Exception& e) {
      // The error is collected rather than rethrown, so one failing resource does not stop the
      // others from being checked.
      problems.push_back(e.Message());
    }
    Free(root);
  }
  return problems;
}
