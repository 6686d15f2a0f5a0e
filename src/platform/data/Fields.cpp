/*
 * Defines the typed fields of a data set and their conversions. A TField holds its name, type and
 * size, and reaches its value only through its data set's GetFieldValue and SetFieldValue. Every
 * write goes through SetValue, which checks that the field can be written and then has Coerce turn
 * the value into the field's type. The AsX readers turn a Null into zero and rewrap conversion
 * errors as EDatabaseError naming the field. The per-type classes differ only in type and default
 * size. CreateField makes them when a data set opens without persistent fields.
 */
#include "platform/data/Fields.h"

#include "platform/data/DataSet.h"
#include "platform/rtl/DateUtils.h"
#include "platform/rtl/NumConv.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/ClassBuilder.h"

namespace {

struct TFieldTypeName {
  TFieldType Type;
  const char* Name;
};
constexpr TFieldTypeName FieldTypeNames[] = {
    {ftString, "String"}, {ftMemo, "Memo"},         {ftInteger, "Integer"}, {ftDate, "Date"},
    {ftDateTime, "DateTime"}, {ftFloat, "Float"}, {ftBoolean, "Boolean"},
};

bool IsStringType(TFieldType type) { return type == ftString || type == ftMemo; }

}  // namespace

// Matching ignores case, and an unknown name gives ftUnknown.
TFieldType FieldTypeFromName(std::string_view name) {
  for (const TFieldTypeName& entry : FieldTypeNames)
    if (SameText(name, entry.Name)) return entry.Type;
  return ftUnknown;
}

const char* FieldTypeName(TFieldType type) {
  for (const TFieldTypeName& entry : FieldTypeNames)
    if (entry.Type == type) return entry.Name;
  // ftUnknown and any type not in the table read as "Unknown".
  return "Unknown";
}

// ---- TField ----

TField::TField(TComponent* owner) : TComponent(owner) {}

TField::TField(TComponent* owner, TFieldType type, int32_t size)
    : TComponent(owner), FDataType(type), FSize(size) {}

TField::~TField() {
  // A field deleted without Free (on the stack) still leaves its data set.
  if (FDataSet != nullptr) FDataSet->RemoveField(this);
}

void TField::BeforeDestruction() {
  if (FDataSet != nullptr) FDataSet->RemoveField(this);
  TComponent::BeforeDestruction();
}

const TClass& TField::StaticClass() {
  static const TClass& record = TClassBuilder<TField>()
      .Property("FieldName", &TField::FieldName, &TField::SetFieldName)
      .Property("Size", &TField::Size, &TField::SetSize)
      .Default(0)
      .Property("DisplayLabel", &TField::DisplayLabel, &TField::SetDisplayLabel)
      .Property("DisplayWidth", &TField::DisplayWidth, &TField::SetDisplayWidth)
      .Property("Visible", &TField::Visible, &TField::SetVisible)
      .Default(true)
      .Property("ReadOnly", &TField::ReadOnly, &TField::SetReadOnly)
      .Default(false)
      .Property("Index", &TField::Index, &TField::SetIndex)
      .Stored(false)
      .Property("DataType", &TField::DataType)
      .Stored(false)
      .Event("OnGetText", &TField::OnGetText)
      .Event("OnSetText", &TField::OnSetText)
      .Build();  // abstract: a field is made as one of the typed classes
  return record;
}

#define KULR_FIELD_CLASS(Class, Type, DefaultSize)                                  \
  Class::Class(TComponent* owner) : TField(owner, Type, DefaultSize) {}             \
  const TClass& Class::StaticClass() {                                              \
    static const TClass& record = TClassBuilder<Class>().Factory().Build();         \
    return record;                                                                  \
  }
// A string field defaults to 20 bytes; every other type defaults to size 0.
KULR_FIELD_CLASS(TStringField, ftString, 20)
KULR_FIELD_CLASS(TMemoField, ftMemo, 0)
KULR_FIELD_CLASS(TIntegerField, ftInteger, 0)
KULR_FIELD_CLASS(TDateField, ftDate, 0)
KULR_FIELD_CLASS(TDateTimeField, ftDateTime, 0)
KULR_FIELD_CLASS(TFloatField, ftFloat, 0)
KULR_FIELD_CLASS(TBooleanField, ftBoolean, 0)
#undef KULR_FIELD_CLASS

TField* CreateField(TFieldType type) {
  switch (type) {
    case ftString: return NewObject<TStringField>(nullptr);
    case ftMemo: return NewObject<TMemoField>(nullptr);
    case ftInteger: return NewObject<TIntegerField>(nullptr);
    case ftDate: return NewObject<TDateField>(nullptr);
    case ftDateTime: return NewObject<TDateTimeField>(nullptr);
    case ftFloat: return NewObject<TFloatField>(nullptr);
    case ftBoolean: return NewObject<TBooleanField>(nullptr);
    case ftUnknown: break;
  }
  // ftUnknown gives null, which DoOpen reports as an unknown field type.
  return nullptr;
}

void TField::Fail(const AnsiString& what) const {
  // The data set's name prefixes the message only when the field has a data set.
  const AnsiString prefix = FDataSet != nullptr ? FDataSet->MessagePrefix() : AnsiString();
  throw EDatabaseError(prefix + "Field '" + FFieldName + "' " + what);
}

void TField::SetDataSet(TDataSet* dataSet) {
  if (dataSet == FDataSet) return;
  // Refused when either the old or the new data set is open, because an open data set has already
  // bound its fields to columns.
  if ((FDataSet != nullptr && FDataSet->Active()) || (dataSet != nullptr && dataSet->Active()))
    Fail("cannot change its data set while the data set is open");
  if (FDataSet != nullptr) FDataSet->RemoveField(this);
  if (dataSet != nullptr) dataSet->AddField(this);
}

void TField::SetFieldName(const AnsiString& value) {
  if (value == FFieldName) return;
  if (FDataSet != nullptr && FDataSet->Active()) Fail("cannot be renamed while the data set is open");
  FFieldName = value;
}

void TField::SetSize(int32_t value) {
  if (value == FSize) return;
  // The sign is checked first, so a negative size is refused even while the data set is closed.
  if (value < 0) Fail("cannot have a negative size");
  if (FDataSet != nullptr && FDataSet->Active()) Fail("cannot change its size while the data set is open");
  FSize = value;
}

AnsiString TField::DisplayLabel() const {
  return FDisplayLabel.empty() ? FFieldName : FDisplayLabel;
}

int32_t TField::DisplayWidth() const {
  // An explicit width of 0 or more wins; otherwise string fields use their size, DateTime 18,
  // Boolean 5, and the rest 10.
  if (FDisplayWidth >= 0) return FDisplayWidth;
  switch (FDataType) {
    case ftString: return FSize;
    case ftDateTime: return 18;
    case ftBoolean: return 5;
    default: return 10;
  }
}

int32_t TField::Index() const { return FDataSet != nullptr ? FDataSet->IndexOfField(this) : -1; }

void TField::SetIndex(int32_t value) {
  if (FDataSet != nullptr) FDataSet->MoveField(this, value);
}

void TField::SetParentComponent(TComponent* parent) {
  // Only a data set parent attaches the field; any other parent is ignored.
  if (auto* dataSet = dynamic_cast<TDataSet*>(parent)) SetDataSet(dataSet);
}

TComponent* TField::GetParentComponent() const { return FDataSet; }

Variant TField::Value() const {
  if (FDataSet == nullptr) Fail("has no data set");
  return FDataSet->GetFieldValue(*this);
}

bool TField::IsNull() const { return VarIsClear(Value()); }

void TField::CheckWritable() const {
  if (FDataSet == nullptr) Fail("has no data set");
  if (FReadOnly) Fail("cannot be modified");
}

void TField::SetValue(const Variant& value) {
  // The checks run before Coerce, so a read-only field refuses even a value it could not convert.
  CheckWritable();
  FDataSet->SetFieldValue(*this, Coerce(value));
}

Variant TField::Coerce(const Variant& value) const {
  if (VarIsClear(value)) return Null();
  try {
    switch (FDataType) {
      case ftString:
      case ftMemo: {
        AnsiString text = value.AsString();
        // Cutting a longer value would lose data, and could split a
        // double-byte character in two: refuse it instead.
        if (FDataType == ftString && FSize > 0 && static_cast<int32_t>(text.size()) > FSize)
          Fail("cannot hold " + IntToStr(static_cast<int32_t>(text.size())) + " bytes (at most " +
               IntToStr(FSize) + ")");
        return Variant(std::move(text));
      }
      case ftInteger: return Variant(value.AsInteger());
      // A Date field keeps only the date part of the converted value.
      case ftDate: return Variant(DateOf(value.AsDateTime()));
      case ftDateTime: return Variant(value.AsDateTime());
      case ftFloat: return Variant(value.AsDouble());
      case ftBoolean: return Variant(value.AsBoolean());
      case ftUnknown: break;
    }
  } catch (const EDatabaseError&) {
    // Errors already raised by Fail pass unchanged; other conversion errors are rewrapped with the
    // field's name.
    throw;
  } catch (const Exception& e) {
    Fail("cannot take the value: " + e.Message());
  }
  Fail("has no data type");
}

AnsiString TField::AsString() const {
  const Variant v = Value();
  if (VarIsClear(v)) return "";
  switch (FDataType) {
    case ftDate: return DateToStr(v.AsDateTime());
    case ftDateTime: return DateTimeToStr(v.AsDateTime());
    // Booleans print as "True" or "False", dates through DateToStr and DateTimeToStr.
    case ftBoolean: return v.AsBoolean() ? "True" : "False";
    default: return VarToStr(v);
  }
}

void TField::SetAsString(const AnsiString& value) {
  // An empty text clears a non-string field to Null, while string and memo fields store the empty
  // text.
  if (value.empty() && !IsStringType(FDataType)) {
    SetValue(Null());
    return;
  }
  switch (FDataType) {
    case ftInteger: {
      int32_t n = 0;
      // Integer, date and boolean texts are trimmed before parsing; float texts are passed as
      // given.
      if (!TryStrToInt(Trim(value), n)) Fail("'" + value + "' is not a valid integer value");
      SetValue(Variant(n));
      return;
    }
    case ftFloat: {
      double d = 0;
      if (!TryStrToFloat(value, d)) Fail("'" + value + "' is not a valid floating point value");
      SetValue(Variant(d));
      return;
    }
    case ftDate:
    // Date and DateTime both parse a full date-time; Coerce then cuts it to the date for ftDate.
    case ftDateTime: {
      TDateTime dt;
      if (!TryStrToDateTime(Trim(value), dt)) Fail("'" + value + "' is not a valid date");
      SetValue(Variant(dt));
      return;
    }
    case ftBoolean: {
      bool b = false;
      if (!TryStrToBool(Trim(value), b)) Fail("'" + value + "' is not a valid boolean value");
      SetValue(Variant(b));
      return;
    }
    default: SetValue(Variant(value));
  }
}

namespace {
// Reading a Null as a number or date gives 0, as the platform does.
template <class F>
auto ReadOrZero(const TField& field, const Variant& v, F read) -> decltype(read(v)) {
  // A Null reads as the type's zero value: 0, 0.0, false or a zero date-time.
  if (VarIsClear(v)) return {};
  try {
    return read(v);
  } catch (const EDatabaseError&) {
    throw;
  } catch (const Exception& e) {
    throw EDatabaseError((field.DataSet() ? field.DataSet()->MessagePrefix() : AnsiString()) +
                         "Field '" + field.FieldName() + "': " + e.Message());
  }
}
}  // namespace

int32_t TField::AsInteger() const {
  return ReadOrZero(*this, Value(), [](const Variant& v) { return v.AsInteger(); });
}
void TField::SetAsInteger(int32_t value) { SetValue(Variant(value)); }

TDateTime TField::AsDateTime() const {
  return ReadOrZero(*this, Value(), [](const Variant& v) { return v.AsDateTime(); });
}
void TField::SetAsDateTime(TDateTime value) { SetValue(Variant(value)); }

double TField::AsFloat() const {
  return ReadOrZero(*this, Value(), [](const Variant& v) { return v.AsDouble(); });
}
void TField::SetAsFloat(double value) { SetValue(Variant(value)); }

bool TField::AsBoolean() const {
  return ReadOrZero(*this, Value(), [](const Variant& v) { return v.AsBoolean(); });
}
void TField::SetAsBoolean(bool value) { SetValue(Variant(value)); }

AnsiString TField::GetText(bool displayText) const {
  // A handler replaces AsString completely; the text it gets starts empty.
  if (!OnGetText) return AsString();
  AnsiString text;
  OnGetText(const_cast<TField*>(this), text, displayText);
  return text;
}

void TField::SetText(const AnsiString& value) {
  // A handler replaces SetAsString completely, so without its own write the field stays unchanged.
  if (OnSetText) {
    OnSetText(this, value);
    return;
  }
  SetAsString(value);
}

void TField::FocusControl() {
  if (FDataSet != nullptr) FDataSet->FocusFieldControl(this);
}
