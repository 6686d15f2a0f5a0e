// The fields of a data set: TField, one class per data type, and the field
// types as a provider's field definitions name them. Values are Variants
// of the field's type, Null where there is none; strings are bytes in the
// store's code page and are never converted here.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Types.h"
#include "platform/rtl/Variant.h"
#include "platform/vcl/Component.h"
#include "platform/vcl/Method.h"
#include "platform/vcl/TypInfo.h"

class TDataSet;

// Every failure of a data set, a field or a connection.
class EDatabaseError : public Exception {
public:
  using Exception::Exception;
  const char* ClassName() const override { return "EDatabaseError"; }
};

KULR_ENUM(TFieldType, ftUnknown, ftString, ftMemo, ftInteger, ftDate, ftDateTime, ftFloat,
          ftBoolean)

// "String", "Memo", ... as a provider's field definitions name the types;
// ftUnknown for any other text (ASCII case ignored).
TFieldType FieldTypeFromName(std::string_view name);
const char* FieldTypeName(TFieldType type);

class TField;
// void(TField* Sender, AnsiString& Text, bool DisplayText)
KULR_EVENT(TFieldGetTextEvent, TField*, AnsiString&, bool);
// void(TField* Sender, const AnsiString& Text)
KULR_EVENT(TFieldSetTextEvent, TField*, const AnsiString&);

// One column of a data set. A field created before the data set opens (in
// code or from a form resource, nested in its data set) is persistent: it
// keeps its handlers and settings across Close and Open and is bound to the
// column of its name. Fields the data set makes for itself on Open go away
// on Close.
class TField : public TComponent {
  KULR_CLASS(TField, TComponent)

  explicit TField(TComponent* owner);
  ~TField() override;

  TDataSet* DataSet() const { return FDataSet; }
  // Joins dataSet's field list (leaving the old one). Only on a closed data
  // set: EDatabaseError otherwise.
  void SetDataSet(TDataSet* dataSet);

  const AnsiString& FieldName() const { return FFieldName; }
  void SetFieldName(const AnsiString& value);
  TFieldType DataType() const { return FDataType; }
  // The most bytes a string value holds; 0 for the other types.
  int32_t Size() const { return FSize; }
  void SetSize(int32_t value);
  // The field name while none is set.
  AnsiString DisplayLabel() const;
  void SetDisplayLabel(const AnsiString& value) { FDisplayLabel = value; }
  // In characters; by default the size of a string field, a width fitting
  // the type otherwise.
  int32_t DisplayWidth() const;
  void SetDisplayWidth(int32_t value) { FDisplayWidth = value; }
  bool Visible() const { return FVisible; }
  void SetVisible(bool value) { FVisible = value; }
  bool ReadOnly() const { return FReadOnly; }
  void SetReadOnly(bool value) { FReadOnly = value; }
  // The position in the data set's field list; -1 without a data set.
  // Setting it moves the field there (clipped to the list).
  int32_t Index() const;
  void SetIndex(int32_t value);

  // ---- The value of the current record (the edit buffer while editing) ----
  // Reading needs an open data set with a current record; writing needs
  // the edit state and a field that is not read-only. EDatabaseError
  // otherwise, naming the field.
  bool IsNull() const;
  Variant Value() const;  // Null when there is none
  void SetValue(const Variant& value);
  Variant AsVariant() const { return Value(); }
  void SetAsVariant(const Variant& value) { SetValue(value); }
  // "" for Null; dates by the format settings, Booleans "True"/"False".
  AnsiString AsString() const;
  // "" sets Null for every type but the string types.
  void SetAsString(const AnsiString& value);
  int32_t AsInteger() const;  // 0 for Null
  void SetAsInteger(int32_t value);
  TDateTime AsDateTime() const;  // 0 for Null
  void SetAsDateTime(TDateTime value);
  double AsFloat() const;  // 0 for Null
  void SetAsFloat(double value);
  bool AsBoolean() const;  // false for Null
  void SetAsBoolean(bool value);

  // Text for editing and for display: OnGetText's answer when a handler is
  // set (it starts from ""), AsString otherwise. The raw value (AsString)
  // never goes through the handler.
  AnsiString Text() const { return GetText(false); }
  AnsiString DisplayText() const { return GetText(true); }
  // Goes through OnSetText when a handler is set, SetAsString otherwise.
  void SetText(const AnsiString& value);
  // Asks the data-aware controls to focus the one that shows this field
  // (the first that can). Nothing happens without a data set.
  void FocusControl();

  TFieldGetTextEvent OnGetText;
  TFieldSetTextEvent OnSetText;

  // Persistent fields nest in their data set in a form resource.
  void SetParentComponent(TComponent* parent) override;
  bool HasParent() const override { return true; }
  TComponent* GetParentComponent() const override;

  // For TDataSet: the column this field reads (-1 when unbound).
  int FieldNo() const { return FFieldNo; }
  void Bind(int fieldNo) { FFieldNo = fieldNo; }
  bool IsPersistent() const { return FPersistent; }

  void BeforeDestruction() override;

protected:
  TField(TComponent* owner, TFieldType type, int32_t size);
  // The value converted to this field's type; EDatabaseError when it does
  // not convert or does not fit.
  virtual Variant Coerce(const Variant& value) const;
  [[noreturn]] void Fail(const AnsiString& what) const;

private:
  friend class TDataSet;
  AnsiString GetText(bool displayText) const;
  void CheckWritable() const;

  TDataSet* FDataSet = nullptr;
  AnsiString FFieldName;
  TFieldType FDataType = ftUnknown;
  int32_t FSize = 0;
  AnsiString FDisplayLabel;
  int32_t FDisplayWidth = -1;  // -1: the type's default
  bool FVisible = true;
  bool FReadOnly = false;
  bool FPersistent = true;
  int FFieldNo = -1;
};

class TStringField : public TField {
  KULR_CLASS(TStringField, TField)
  explicit TStringField(TComponent* owner);
};
class TMemoField : public TField {
  KULR_CLASS(TMemoField, TField)
  explicit TMemoField(TComponent* owner);
};
class TIntegerField : public TField {
  KULR_CLASS(TIntegerField, TField)
  explicit TIntegerField(TComponent* owner);
};
class TDateField : public TField {
  KULR_CLASS(TDateField, TField)
  explicit TDateField(TComponent* owner);
};
class TDateTimeField : public TField {
  KULR_CLASS(TDateTimeField, TField)
  explicit TDateTimeField(TComponent* owner);
};
class TFloatField : public TField {
  KULR_CLASS(TFloatField, TField)
  explicit TFloatField(TComponent* owner);
};
class TBooleanField : public TField {
  KULR_CLASS(TBooleanField, TField)
  explicit TBooleanField(TComponent* owner);
};

// A new field of the class for type (owner null), or null for ftUnknown.
TField* CreateField(TFieldType type);
