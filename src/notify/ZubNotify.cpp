/*
 * Runs the completion notice's recipient dialog. EditRecipients loads a recipient document into
 * the grid, shows the dialog modally, and on OK returns Document(), which the OK button builds
 * from the grid. Rows pass between the grid and the document as TRecipientRow, through Rows,
 * SetRows and BriskGeneratorU's builders. The id column's button, or F2, fills the current row. It
 * uses the condition form's ERP lookup, or a user picked from the portal's answer when the portal
 * switch is "Y".
 */
#include "notify/ZubNotify.h"

#include <cstdlib>

#include "forms/BaseGene.h"
#include "forms/BaseOpt.h"
#include "notify/PortalUser.h"
#include "platform/rtl/CodePage.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/rtl/VarConvert.h"
#include "platform/rtl/Variant.h"
#include "platform/vcl/Aligrid.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/ClassBuilder.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/StdCtrls.h"

// Generated from ZubNotify.dfm and PortalUser.dfm (CMakeLists.txt).
void RegisterNotifyFormResources();

namespace {

// These are written into the header row before ConvertOnce, and each is then passed as the last
// argument of its GetLangMsg lookup.
const char* const kDesignedCaptions[RecipientColumnCount] = {"收件人", "姓名", "手机号码", "邮箱地址",
                                                             "类型",   "消息", "短信",     "邮件"};

// At most 200 bytes of an answer for a message: whole characters of the
// code page, control bytes shown as "?".
AnsiString ShownExcerpt(const AnsiString& bytes, int codePage) {
  AnsiString text;
  try {
    text = DecodePortalAnswer(bytes, codePage);
  } catch (const EWebServiceError&) {
    text = bytes;
  }
  AnsiString shown;
  size_t i = 0;
  // The 200-byte limit is checked before each character, and a double-byte character is copied
  // whole, so the excerpt can reach 201 bytes. "..." is added only when the text was cut.
  while (i < text.size() && shown.size() < 200) {
    const size_t length = static_cast<size_t>(std::max(1, CharLengthAt(codePage, text, i)));
    if (length == 1)
      shown += static_cast<unsigned char>(text[i]) < 0x20 ? '?' : text[i];
    else
      shown += text.substr(i, length);
    i += length;
  }
  return i < text.size() ? shown + "..." : shown;
}

AnsiString Cell(const Variant& row, int index) {
  // A scalar counts as a one-cell row: index 0 gives its text and any other index gives "". Array
  // indexes count from the low bound, and an index past the high bound gives "".
  if (!row.IsArray()) return index == 0 ? VarToStr(row) : AnsiString();
  const int32_t at = VarArrayLowBound(row, 1) + index;
  return at <= VarArrayHighBound(row, 1) ? VarToStr(row[at]) : AnsiString();
}

}  // namespace

const TClass& TfrmNotify::StaticClass() {
  static const TClass& record = []() -> const TClass& {
    TClassBuilder<TfrmNotify> b;
    b.Field("grReceive", &TfrmNotify::grReceive)
        .Field("me04", &TfrmNotify::me04)
        .Field("me01", &TfrmNotify::me01)
        .Field("BitBtn1", &TfrmNotify::BitBtn1)
        .Field("BitBtn2", &TfrmNotify::BitBtn2)
        .Method("FormCreate", &TfrmNotify::FormCreate)
        .Method("FormKeyDown", &TfrmNotify::FormKeyDown)
        .Method("grReceiveShowHintCell", &TfrmNotify::grReceiveShowHintCell)
        .Method("grReceiveKeyDown", &TfrmNotify::grReceiveKeyDown)
        .Method("grReceiveEditButtonClick", &TfrmNotify::grReceiveEditButtonClick)
        .Method("BitBtn1Click", &TfrmNotify::BitBtn1Click)
        .Factory();
    return b.Build();
  }();
  return record;
}

void RegisterNotifyClasses() {
  RegisterClasses({&TfrmNotify::StaticClass()});
  RegisterPortalUserClasses();
  RegisterNotifyFormResources();
  // The generation-options form's notice button opens this dialog.
  SetRecipientEditor([](TfrmBaseOpt* form, const AnsiString& xml, const AnsiString& startupPortal,
                        const AnsiString& portalAddress) {
    return EditRecipients(form, xml, startupPortal, portalAddress);
  });
}

TfrmNotify::TfrmNotify(TComponent* owner) : TZUBForm(owner) {}

TfrmNotify::TfrmNotify(TComponent* owner, AnsiString portalSwitch, AnsiString portalAddress)
    : TZUBForm(owner), FPortalSwitch(std::move(portalSwitch)), FPortalAddress(std::move(portalAddress)) {}

TfrmBaseGene* TfrmNotify::ConditionForm() const { return dynamic_cast<TfrmBaseGene*>(Owner()); }

int TfrmNotify::InterfaceCodePage() const {
  // A UI code page that is not a positive number ("" or "abc" give 0), or that is not supported,
  // falls back to the system code page.
  const int codePage = std::atoi(GetUICodePage().c_str());
  return codePage > 0 && IsCodePageSupported(codePage) ? codePage : SystemCodePage();
}

AnsiString TfrmNotify::UserTypeLine() const {
  return me01->Lines()->Count() > 0 ? me01->Lines()->Strings(0) : AnsiString();
}

void TfrmNotify::FormCreate(TObject* sender) {
  TZUBForm::FormCreate(sender);
  for (int c = 0; c < RecipientColumnCount; ++c) grReceive->SetCells(c, 0, kDesignedCaptions[c]);
  // One user type only: portal users when the company's portal is on and
  // has an address, ERP users otherwise.
  const bool portal = FPortalSwitch == "Y" && !FPortalAddress.empty();
  TStrings& types = *me01->Lines();
  AnsiString kept;
  for (int i = 0; i < types.Count(); ++i)
    if (!types.Strings(i).empty() && types.Strings(i)[0] == (portal ? '5' : '1')) kept = types.Strings(i);
  types.Clear();
  types.Add(kept);

  grReceive->SetColumnControl(rcId, ckButton);
  grReceive->SetColumnControl(rcType, ckDropDownList);
  grReceive->ColumnItems(rcType)->Assign(types);
  for (int c : {rcByMessage, rcByShortMessage, rcByMail}) {
    grReceive->SetColumnControl(c, ckCheckBox);
    grReceive->SetCheckValues(c, "Y", "N");
  }
  // After conversion, each header caption is looked up again under the key "Cells" + column + "0",
  // for example "Cells30" for column 3.
  ConvertOnce();
  for (int c = 0; c < RecipientColumnCount; ++c)
    grReceive->SetCells(c, 0, GetLangMsg("TfrmNotify", "Cells" + std::to_string(c) + "0", false,
                                         grReceive->Cells(c, 0)));
}

void TfrmNotify::FormKeyDown(TObject*, uint16_t& key, TShiftState) {
  if (key == VK_F2) DoF2(key, ActiveControl());
}

void TfrmNotify::DoF2(uint16_t, TControl* control) {
  // The grid's own child controls, such as its in-place editor, count as the grid, so F2 works
  // while a cell is being edited.
  if (control != nullptr && (control == grReceive || control->Owner() == grReceive))
    grReceiveEditButtonClick(grReceive);
}

void TfrmNotify::grReceiveShowHintCell(TObject*, int col, int, AnsiString& hint, bool& canShow) {
  // The hint text is me04's first line, whichever id cell is under the mouse.
  canShow = col == rcId && grReceive->Options().Contains(goEditing);
  hint = me04->Lines()->Count() > 0 ? me04->Lines()->Strings(0) : AnsiString();
}

void TfrmNotify::grReceiveKeyDown(TObject*, uint16_t& key, TShiftState shift) {
  if (key == VK_DOWN && shift == TShiftState{} && grReceive->Row() == grReceive->RowCount() - 1) {
    grReceive->SetRowCount(grReceive->RowCount() + 1);  // the grid then moves down into it
  } else if (key == VK_DELETE && shift == TShiftState{ssCtrl}) {
    // The key is consumed so that the grid does not also act on Ctrl+Delete.
    grReceive->DeleteRow(grReceive->Row());
    key = 0;
  }
}

void TfrmNotify::grReceiveEditButtonClick(TObject*) {
  if (!grReceive->Options().Contains(goEditing)) return;
  if (grReceive->Col() != rcId || grReceive->Row() < grReceive->FixedRows()) return;
  // A pending edit of the id is written before the lookup fills the row.
  if (grReceive->EditorMode()) grReceive->HideEditor(true);
  // Any switch value other than "Y" uses the ERP lookup. With "Y" and no address, GetPortalUsers
  // returns "" and nothing happens.
  if (FPortalSwitch != "Y")
    LookupErpUser();
  else
    LookupPortalUser();
}

void TfrmNotify::LookupErpUser() {
  TfrmBaseGene* form = ConditionForm();
  if (form == nullptr) return;
  Variant answer;
  form->QueryLookupData("ORLANMA", "04", Variant(), "", false, answer);
  // Only a non-empty one-dimensional answer is used, and only its first element. Cells rcId
  // through rcMail take the element's items at the same indexes.
  if (!answer.IsArray() || VarArrayDimCount(answer) != 1 ||
      VarArrayHighBound(answer, 1) < VarArrayLowBound(answer, 1))
    return;
  const Variant& first = answer[VarArrayLowBound(answer, 1)];
  const int row = grReceive->Row();
  for (int c = rcId; c <= rcMail; ++c) grReceive->SetCells(c, row, Cell(first, c));
  // The hint is cleared, so a type kept from a loaded document does not survive a lookup in that
  // row.
  grReceive->SetCells(rcType, row, UserTypeLine());
  grReceive->SetHintCell(rcType, row, "");
  grReceive->SetCells(rcByMessage, row, "Y");
}

void TfrmNotify::LookupPortalUser() {
  // GetPortalUsers has already shown any failure and returned "". Its text was already read as Ok,
  // and is read again here to get the users.
  const AnsiString text = GetPortalUsers();
  if (text.empty()) return;
  const TPortalAnswer answer = ReadPortalAnswer(text, InterfaceCodePage());
  if (!answer.Ok) {
    ShowPortalError("Call portal webservice error! \n\r" + answer.Error);
    return;
  }
  Variant chosen;
  if (!PickPortalUser(this, answer.Users, chosen)) return;
  const int row = grReceive->Row();
  grReceive->SetCells(rcId, row, VarToStr(chosen[0]));
  grReceive->SetCells(rcName, row, VarToStr(chosen[1]));
  grReceive->SetCells(rcType, row, UserTypeLine());
  grReceive->SetHintCell(rcType, row, "");
  grReceive->SetCells(rcByMessage, row, "Y");
}

void TfrmNotify::ShowPortalError(const AnsiString& text) { ShowMessage(text); }

AnsiString TfrmNotify::GetPortalUsers() {
  if (FPortalAddress.empty()) return "";
  const TfrmBaseGene* form = ConditionForm();
  // The ids are empty when the owner is not a condition form. The request is built from the system
  // code page, while the answer is decoded into the interface code page.
  const AnsiString request = BuildPortalRequest(form ? form->FUserID : AnsiString(),
                                                form ? form->FCompanyID : AnsiString(), GetSystemCodePage(),
                                                SystemCodePage());
  const int codePage = InterfaceCodePage();
  AnsiString response;
  AnsiString decoded;
  try {
    response = CallWebService(FPortalAddress, PortalUserMethodName, request);
    // An empty response means the library or its function is missing, and the lookup ends without
    // a message.
    if (response.empty()) return "";
    decoded = DecodePortalAnswer(response, codePage);
  } catch (const EWebServiceError& e) {
    // The exception's bytes are shown when it carries any; otherwise the response already received
    // is shown.
    ShowPortalError("Call portal webservice error! " + e.Message() + "\n\r" + "Result:" +
                    ShownExcerpt(e.Response().empty() ? response : e.Response(), codePage));
    return "";
  }
  const TPortalAnswer answer = ReadPortalAnswer(decoded, codePage);
  if (!answer.Ok) {
    ShowPortalError("Call portal webservice error! \n\r" + answer.Error);
    return "";
  }
  return decoded;
}

std::vector<TRecipientRow> TfrmNotify::Rows() const {
  std::vector<TRecipientRow> rows;
  // Every data row is returned, empty ones included; rows without an id are dropped later when the
  // document is built.
  for (int r = grReceive->FixedRows(); r < grReceive->RowCount(); ++r) {
    TRecipientRow row;
    row.Id = grReceive->Cells(rcId, r);
    row.Name = grReceive->Cells(rcName, r);
    row.Mobile = grReceive->Cells(rcMobile, r);
    row.Mail = grReceive->Cells(rcMail, r);
    row.TypeLine = grReceive->Cells(rcType, r);
    // A type this dialog does not offer rides in the type cell's hint,
    // which no one is shown (hints show on the id column only).
    row.LoadedType = grReceive->HintCell(rcType, r);
    row.ByMessage = grReceive->Cells(rcByMessage, r);
    row.ByShortMessage = grReceive->Cells(rcByShortMessage, r);
    row.ByMail = grReceive->Cells(rcByMail, r);
    rows.push_back(std::move(row));
  }
  return rows;
}

void TfrmNotify::SetRows(const std::vector<TRecipientRow>& rows) {
  // Every row that remains afterwards is written below, so no old cell or hint survives. An empty
  // list still leaves one blank data row.
  grReceive->SetRowCount(2);
  for (int c = 0; c < RecipientColumnCount; ++c) {
    grReceive->SetCells(c, 1, "");
    grReceive->SetHintCell(c, 1, "");
  }
  grReceive->SetRowCount(std::max<int>(2, static_cast<int>(rows.size()) + 1));
  for (size_t i = 0; i < rows.size(); ++i) {
    const int r = static_cast<int>(i) + 1;
    const TRecipientRow& row = rows[i];
    const AnsiString cells[RecipientColumnCount] = {row.Id,       row.Name,      row.Mobile,
                                                    row.Mail,     row.TypeLine,  row.ByMessage,
                                                    row.ByShortMessage, row.ByMail};
    for (int c = 0; c < RecipientColumnCount; ++c) grReceive->SetCells(c, r, cells[c]);
    // Rows reads the loaded type back from this hint.
    grReceive->SetHintCell(rcType, r, row.LoadedType);
  }
}

AnsiString TfrmNotify::BuildRecipientDocument() const {
  return ::BuildRecipientDocument(Rows(), InterfaceCodePage());
}

void TfrmNotify::LoadRecipientDocument(const AnsiString& document) {
  SetRows(::LoadRecipientDocument(document, *me01->Lines(), InterfaceCodePage()));
}

// Document() returns this value after the dialog closes; if the dialog closes some other way, this
// value is never set.
void TfrmNotify::BitBtn1Click(TObject*) { FDocument = BuildRecipientDocument(); }

AnsiString EditRecipients(TComponent* owner, const AnsiString& document, const AnsiString& portalSwitch,
                          const AnsiString& portalAddress) {
  // Starting from the given document means that anything other than OK returns it unchanged.
  AnsiString result = document;
  TfrmNotify* dialog = NewObject<TfrmNotify>(owner, portalSwitch, portalAddress);
  const TScopeExit freeDialog([dialog] { Free(dialog); });
  dialog->LoadRecipientDocument(document);
  if (dialog->ShowModal() == mrOk) result = dialog->Document();
  return result;
}
