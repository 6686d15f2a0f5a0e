/*
 * Runs the portal user picker. PickPortalUser fills the grid with one row per user below the
 * header row and shows the dialog modally. It then returns the pair that FormCloseQuery stored in
 * FChosen as the dialog closed. StaticClass maps the designed component names and handlers onto
 * members.
 */
#include "notify/PortalUser.h"

#include "notify/ZubNotify.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/vcl/Aligrid.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/ClassBuilder.h"

const TClass& TfrmPortalUser::StaticClass() {
  static const TClass& record = []() -> const TClass& {
    TClassBuilder<TfrmPortalUser> b;
    b.Field("BitBtn1", &TfrmPortalUser::BitBtn1)
        .Field("BitBtn2", &TfrmPortalUser::BitBtn2)
        .Field("grUser", &TfrmPortalUser::grUser)
        .Method("FormCreate", &TfrmPortalUser::FormCreate)
        .Method("FormCloseQuery", &TfrmPortalUser::FormCloseQuery)
        .Factory();
    return b.Build();
  }();
  return record;
}

void RegisterPortalUserClasses() { RegisterClasses({&TfrmPortalUser::StaticClass()}); }

TfrmPortalUser::TfrmPortalUser(TComponent* owner) : TfrmZUBDialog(owner) {}

void TfrmPortalUser::FormCreate(TObject* sender) {
  const AnsiString designed = Caption();
  grUser->SetCells(0, 0, "用户编号");
  grUser->SetCells(1, 0, "用户名称");
  TfrmZUBDialog::FormCreate(sender);
  SetCaption(designed);
}

void TfrmPortalUser::FormCloseQuery(TObject*, bool&) {
  const int row = grUser->Row();
  // Only a data row with a non-empty id counts. This runs on every close, Cancel included, and
  // canClose is never changed, so closing is never refused.
  if (row < grUser->FixedRows() || row >= grUser->RowCount() || grUser->Cells(0, row).empty()) {
    FChosen = Variant();
    return;
  }
  FChosen = VarArrayOf({Variant(grUser->Cells(0, row)), Variant(grUser->Cells(1, row))});
}

bool PickPortalUser(TfrmNotify* notifyForm, const std::vector<std::pair<AnsiString, AnsiString>>& users,
                    Variant& chosen) {
  chosen = Variant();
  if (users.empty()) return false;
  TfrmPortalUser* dialog = NewObject<TfrmPortalUser>(notifyForm);
  const TScopeExit freeDialog([dialog] { Free(dialog); });
  // A header row plus one row per user: users[i] goes to row i + 1.
  dialog->grUser->SetRowCount(static_cast<int>(users.size()) + 1);
  for (size_t i = 0; i < users.size(); ++i) {
    dialog->grUser->SetCells(0, static_cast<int>(i) + 1, users[i].first);
    dialog->grUser->SetCells(1, static_cast<int>(i) + 1, users[i].second);
  }
  // OK on a row with an empty id still returns false, because FChosen is then Empty.
  if (dialog->ShowModal() != mrOk || dialog->FChosen.IsEmpty()) return false;
  chosen = dialog->FChosen;
  return true;
}
