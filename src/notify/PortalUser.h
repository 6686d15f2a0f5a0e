// PortalUser: the portal user picker. It lists the portal's users (id and
// name), one per row, and gives back the pair of the row that is current
// when it closes with OK.
#pragma once

#include <utility>
#include <vector>

#include "forms/base/ZUBDialogCF.h"
#include "platform/rtl/Variant.h"

class TBitBtn;
class TStringAlignGrid;
class TfrmNotify;

class TfrmPortalUser : public TfrmZUBDialog {
  KULR_CLASS(TfrmPortalUser, TfrmZUBDialog)
  explicit TfrmPortalUser(TComponent* owner);

  TBitBtn* BitBtn1 = nullptr;
  TBitBtn* BitBtn2 = nullptr;
  TStringAlignGrid* grUser = nullptr;

  // The dialog base's creation step (conversion, the owner's caption), then
  // the designed caption again and the column captions.
  void FormCreate(TObject* sender);
  // On every close: the id and name of the current data row become the
  // chosen pair (an empty Variant when the grid has no data row).
  void FormCloseQuery(TObject* sender, bool& canClose);

  // [id, name] (a Variant array 0..1), or Empty.
  Variant FChosen;
};

// Shows the picker, owned by the notify dialog, listing users ([id, name]
// each). True with the chosen pair when it closed with OK on a user; false
// and Empty otherwise. Without users there is nothing to pick: false at
// once, no dialog.
bool PickPortalUser(TfrmNotify* notifyForm, const std::vector<std::pair<AnsiString, AnsiString>>& users,
                    Variant& chosen);

// Registers TfrmPortalUser.
void RegisterPortalUserClasses();
